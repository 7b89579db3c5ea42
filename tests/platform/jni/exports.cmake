# Fails unless LIBRARY exports JNI_OnLoad and each entry point as PREFIX<method>. NM is the
# target's nm (a cross build's library is not the host's ELF).
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(name JNI_OnLoad ${PREFIX}onShareDidFinish ${PREFIX}nativeReturnName ${PREFIX}heyzapVideoCompleted
             ${PREFIX}nativeReturnName2)
  if(NOT symbols MATCHES " T ${name}\n")
    message(FATAL_ERROR "${LIBRARY} does not export ${name}")
  endif()
endforeach()
message(STATUS "every entry point is exported")
