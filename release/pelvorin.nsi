; Per-user installer of Dorvanex (pelvorin.exe). No administrator rights anywhere: everything goes
; under the user's own profile and registry hive.
;
; Built by release/package.sh, which passes:
;   STAGE          the staged runnable folder (pelvorin.exe, data\, readme, fonts' licence)
;   UNINSTALL_LIST a generated include that deletes exactly the staged files and folders
;   OUTFILE        the installer to write
;   VERSION        shown version (MAJOR.MINOR.PATCH+BUILD), VERSION_QUAD file version (the four numbers)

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
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

; The keyboard's top-level window class (windowClassName in host/win32_window.h).
!define KEYBOARD_WINDOW_CLASS "DORVANEX_WINDOW"
!define KEYBOARD_CLOSE_MS 5000
!define SYNCHRONIZE 0x00100000
; NSIS's own code for "aborted by the script": the keyboard kept running.
!define EXIT_KEYBOARD_RUNNING 2
; Where a silent uninstall that failed says why: beside uninstall.exe, which stays with it.
!define UNINSTALL_LOG "uninstall.log"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\pelvorin.exe"
; The modern interface gives every page a one-space sub-caption, which Windows appends to the
; window title ("Dorvanex Setup "): each page sets the plain title when it shows.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW setWindowTitle
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW setWindowTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW setWindowTitle
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.setWindowTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.setWindowTitle
!insertmacro MUI_UNPAGE_INSTFILES

; French for a French system, English for any other: the first language is the fallback when
; the user's own is neither (the README says so).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

LangString ClosingKeyboard ${LANG_FRENCH} "Fermeture de Dorvanex, qui est ouvert"
LangString ClosingKeyboard ${LANG_ENGLISH} "Closing the running Dorvanex"
LangString KeyboardNotClosed ${LANG_FRENCH} "Dorvanex est ouvert et ne s'est pas fermé dans les 5 secondes. Fermez-le, puis recommencez."
LangString KeyboardNotClosed ${LANG_ENGLISH} "Dorvanex is running and did not close within 5 seconds. Close it, then try again."
LangString StillRunning ${LANG_FRENCH} "$INSTDIR\pelvorin.exe est encore utilisé (Dorvanex est peut-être ouvert dans une autre session). Fermez-le, puis recommencez."
LangString StillRunning ${LANG_ENGLISH} "$INSTDIR\pelvorin.exe is still in use (Dorvanex may be open in another session). Close it, then try again."

Function setWindowTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^SetupCaption)"
FunctionEnd
Function un.setWindowTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^UninstallCaption)"
FunctionEnd

; Why this run stops; empty while all is well.
Var failure

!macro STOP_RUNNING_KEYBOARD_FUNCTION UN
; Closes every running keyboard the way its "X" does (WM_CLOSE) and waits up to 5 s for each
; process to end: Windows refuses to replace or delete a pelvorin.exe that runs. FindWindow
; sees only this session's desktop, so only the current user's own keyboard is asked, which is
; all a per-user install needs. Sets $failure when one stays or the program is still in use.
Function ${UN}stopRunningKeyboard
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $failure ""
  ${Do}
    FindWindow $0 "${KEYBOARD_WINDOW_CLASS}"
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    DetailPrint "$(ClosingKeyboard)"
    System::Call "user32::GetWindowThreadProcessId(p r0, *i 0 r1)"
    System::Call "kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2"
    System::Call "user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0)"
    ; The process, not the window: its pelvorin.exe stays in use until the process has ended.
    StrCpy $3 -1
    ${If} $2 P<> 0
      System::Call "kernel32::WaitForSingleObject(p r2, i ${KEYBOARD_CLOSE_MS}) i .r3"
      System::Call "kernel32::CloseHandle(p r2)"
    ${EndIf}
    ${If} $3 <> 0
      StrCpy $failure "$(KeyboardNotClosed)"
      ${Break}
    ${EndIf}
  ${Loop}
  ; A keyboard this desktop cannot see (another session) still holds the file.
  ${If} $failure == ""
  ${AndIf} ${FileExists} "$INSTDIR\pelvorin.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\pelvorin.exe" a
    ${If} ${Errors}
      StrCpy $failure "$(StillRunning)"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro STOP_RUNNING_KEYBOARD_FUNCTION ""
!insertmacro STOP_RUNNING_KEYBOARD_FUNCTION "un."

; Stops the run before anything is copied or deleted when a keyboard stays: the reason goes to
; the details list, to a message box unless silent, and to the exit code; the failure callback
; writes it to the log of a silent run.
!macro STOP_IF_KEYBOARD_STAYS UN
  Call ${UN}stopRunningKeyboard
  ${If} $failure != ""
    DetailPrint "$failure"
    MessageBox MB_OK|MB_ICONSTOP "$failure" /SD IDOK
    SetErrorLevel ${EXIT_KEYBOARD_RUNNING}
    Abort "$failure"
  ${EndIf}
!macroend

!macro WRITE_RUN_LOG_FUNCTION UN
; A silent run shows nothing: its outcome goes to a log file beside the program that ran,
; or to the temporary folder when that place cannot be written. UTF-16 with a byte-order
; mark, so Notepad shows the French reasons right. $0 folder, $1 file name, $2 the line.
Function ${UN}writeRunLog
  Push $3
  ClearErrors
  FileOpen $3 "$0\$1" w
  ${If} ${Errors}
    ClearErrors
    FileOpen $3 "$TEMP\$1" w
  ${EndIf}
  ${IfNot} ${Errors}
    FileWriteUTF16LE /BOM $3 "$2$\r$\n"
    FileClose $3
  ${EndIf}
  Pop $3
FunctionEnd
!macroend
!insertmacro WRITE_RUN_LOG_FUNCTION ""
!insertmacro WRITE_RUN_LOG_FUNCTION "un."

; The installer's log is named after it: pelvorin-VERSION-setup.exe writes pelvorin-VERSION-setup.log.
!macro WRITE_SETUP_LOG LINE
  Push $2
  StrCpy $2 "${LINE}"
  Push $0
  Push $1
  StrCpy $0 "$EXEDIR"
  ${GetBaseName} "$EXEFILE" $1
  StrCpy $1 "$1.log"
  Call writeRunLog
  Pop $1
  Pop $0
  Pop $2
!macroend

Function .onInstSuccess
  ${If} ${Silent}
    !insertmacro WRITE_SETUP_LOG "${PRODUCT} ${VERSION} setup: installed in $INSTDIR"
  ${EndIf}
FunctionEnd

; Sets $2 to the failure line of a silent run: the exit code, then the reason when it is ours.
!macro FAILURE_LINE WHAT
  GetErrorLevel $2
  StrCpy $2 "${PRODUCT} ${VERSION} ${WHAT}: failed, exit code $2"
  ${If} $failure != ""
    StrCpy $2 "$2: $failure"
  ${EndIf}
!macroend

Function .onInstFailed
  ${If} ${Silent}
    Push $2
    !insertmacro FAILURE_LINE "setup"
    !insertmacro WRITE_SETUP_LOG "$2"
    Pop $2
  ${EndIf}
FunctionEnd

Section "Dorvanex"
  SetShellVarContext current
  ; Replacing a running pelvorin.exe would fail half-way: close it before copying anything.
  !insertmacro STOP_IF_KEYBOARD_STAYS ""
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; An earlier uninstall's failure report no longer holds.
  Delete "$INSTDIR\${UNINSTALL_LOG}"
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

; uninstall.exe runs a copy of itself from the temporary folder (with _?= naming the install
; folder), so $INSTDIR is where the user looks for it and where the log goes.
Function un.onUninstFailed
  ${If} ${Silent}
    Push $0
    Push $1
    Push $2
    !insertmacro FAILURE_LINE "uninstall"
    StrCpy $0 "$INSTDIR"
    StrCpy $1 "${UNINSTALL_LOG}"
    Call un.writeRunLog
    Pop $2
    Pop $1
    Pop $0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  ; A running pelvorin.exe cannot be deleted: close it, or leave everything in place.
  !insertmacro STOP_IF_KEYBOARD_STAYS "un."
  ; Only what the installer put there: never a recursive delete of a folder the user chose.
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\${UNINSTALL_LOG}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
