# velkor_add_settings(<target> FORM <file.ui> CLASS <Name> [SECTION <section>])
#
# Generates, at build time, a class <Name> (header <Name>.h, on the target's
# include path, and its source, compiled into the target) with one typed
# getter and setter per control of the form that has an iniKey. Its keys,
# kinds, limits and defaults come from the form alone. Controls with no
# iniSection above them belong to SECTION (default Main). A form that cannot
# become a class fails the build, naming the control and the reason.
function(velkor_add_settings Target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FORM;CLASS;SECTION" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velkor_add_settings: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${Target})
    message(FATAL_ERROR "velkor_add_settings: ${Target} is not a target")
  endif()
  if(NOT ARG_FORM OR NOT ARG_CLASS)
    message(FATAL_ERROR "velkor_add_settings: FORM and CLASS are required")
  endif()
  if(NOT ARG_CLASS MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "velkor_add_settings: CLASS ${ARG_CLASS} is not a C++ identifier")
  endif()
  if(NOT DEFINED ARG_SECTION)
    set(ARG_SECTION Main)
  endif()
  get_filename_component(Form "${ARG_FORM}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(Dir "${CMAKE_CURRENT_BINARY_DIR}/${Target}_velkor_settings")
  file(MAKE_DIRECTORY "${Dir}")
  add_custom_command(
    OUTPUT "${Dir}/${ARG_CLASS}.h" "${Dir}/${ARG_CLASS}.cpp"
    COMMAND Velkor::settings_gen "${Form}" "${ARG_CLASS}" "${ARG_SECTION}" "${Dir}/${ARG_CLASS}.h" "${Dir}/${ARG_CLASS}.cpp"
    DEPENDS "${Form}" Velkor::settings_gen
    COMMENT "Generating ${ARG_CLASS} from ${ARG_FORM}"
    VERBATIM)
  target_sources(${Target} PRIVATE "${Dir}/${ARG_CLASS}.h" "${Dir}/${ARG_CLASS}.cpp")
  target_include_directories(${Target} PRIVATE "${Dir}")
  target_link_libraries(${Target} PRIVATE Velkor::values Velkor::inifile)
endfunction()
