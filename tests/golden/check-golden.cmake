# Runs the generator on each form of FORMS and compares what it writes, byte
# for byte, with the kept .h.ref and .cpp.ref beside this script, so that a
# change of generated text shows in review. With UPDATE=ON it writes them
# instead (the target velkor_update_golden).
#   cmake -DGEN=<velkor-settings-gen> -DFORMS=<dir> -DOUT=<scratch dir> [-DUPDATE=ON] -P check-golden.cmake
# Each form's class is its file name with "Settings" after it, in section Main.
set(Golden "${CMAKE_CURRENT_LIST_DIR}")
set(Forms AllKinds Imported Agree)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(Failed "")
foreach(Form IN LISTS Forms)
  set(Class "${Form}Settings")
  execute_process(
    COMMAND "${GEN}" "${FORMS}/${Form}.ui" "${Class}" Main "${OUT}/${Class}.h" "${OUT}/${Class}.cpp"
    RESULT_VARIABLE Code ERROR_VARIABLE Err)
  if(NOT Code EQUAL 0)
    message(FATAL_ERROR "${Form}.ui: the generator failed (${Code}): ${Err}")
  endif()
  foreach(Ext h cpp)
    set(Made "${OUT}/${Class}.${Ext}")
    set(Kept "${Golden}/${Class}.${Ext}.ref")
    if(UPDATE)
      file(COPY_FILE "${Made}" "${Kept}" ONLY_IF_DIFFERENT)
      continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${Made}" "${Kept}" RESULT_VARIABLE Differs)
    if(Differs)
      execute_process(COMMAND diff -u "${Kept}" "${Made}")
      list(APPEND Failed "${Class}.${Ext}")
    endif()
  endforeach()
endforeach()
if(Failed)
  message(FATAL_ERROR "What the generator writes no longer matches tests/golden/ (${Failed}): if the change is meant, "
                      "build the target velkor_update_golden and commit the new .ref files")
endif()
