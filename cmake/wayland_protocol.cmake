# dorvanex_wayland_protocol(TARGET xml [xml ...])
# Adds to TARGET the client glue that wayland-scanner generates at build time from each protocol
# definition: NAME-client.h (in the target's include path) and NAME-protocol.c.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(dorvanex_wayland_protocol target)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland_protocols)
  file(MAKE_DIRECTORY ${out_dir})
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    set(header ${out_dir}/${name}-client.h)
    set(code ${out_dir}/${name}-protocol.c)
    add_custom_command(
      OUTPUT ${header} ${code}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml}
      COMMENT "Generating the Wayland glue of ${name}"
      VERBATIM)
    target_sources(${target} PRIVATE ${header} ${code})
  endforeach()
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
