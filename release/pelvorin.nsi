; Per-user installer of Dorvanex (pelvorin.exe). No administrator rights anywhere: everything goes
; under the user's own profile and registry hive.
;
; Built by release/package.sh, which passes:
;   STAGE          the staged runnable folder (pelvorin.exe, data\, readme, fonts' licence)
;   UNINSTALL_LIST a generated include that deletes exactly the staged files and folders
;   OUTFILE        the installer to write
;   VERSION        shown version (1.0.0+1), VERSION_QUAD file version (1.0.0.1)

Unicode true
; Our Wine is 64-bit only, and the product is x86-64 anyway: the 32-bit stub would not run.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!ifndef STAGE | UNINSTALL_LIST | OUTFILE | VERSION | VERSION_QUAD
  !error "release/package.sh passes STAGE, UNINSTALL_LIST, OUTFILE, VERSION and VERSION_QUAD"
!endif

!define PRODUCT "Dorvanex"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; A reinstall goes where the user put the first one.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

!include "MUI2.nsh"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\pelvorin.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback when the user's own is neither.
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "English"

LangString StillRunning ${LANG_FRENCH} "Dorvanex est en cours d'exécution. Fermez-le, puis recommencez."
LangString StillRunning ${LANG_ENGLISH} "Dorvanex is running. Close it, then try again."

Section "Dorvanex"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ; Replacing a running pelvorin.exe would fail half-way: stop before copying anything.
  IfFileExists "$INSTDIR\pelvorin.exe" 0 copy
    ClearErrors
    FileOpen $0 "$INSTDIR\pelvorin.exe" a
    IfErrors 0 +3
      MessageBox MB_OK|MB_ICONSTOP "$(StillRunning)" /SD IDOK
      Abort "$(StillRunning)"
    FileClose $0
  copy:
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pelvorin.exe" "" "$INSTDIR\pelvorin.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelvorin.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  !ifdef INSTALLED_KB
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
  !endif
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  ; A running pelvorin.exe cannot be deleted: say so and leave everything in place.
  IfFileExists "$INSTDIR\pelvorin.exe" 0 remove
    ClearErrors
    FileOpen $0 "$INSTDIR\pelvorin.exe" a
    IfErrors 0 +3
      MessageBox MB_OK|MB_ICONSTOP "$(StillRunning)" /SD IDOK
      Abort "$(StillRunning)"
    FileClose $0
  remove:
  ; Only what the installer put there: never a recursive delete of a folder the user chose.
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
