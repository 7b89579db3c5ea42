# The JNI bridge's tests run against a real JVM: the host class is compiled from a template
# under the configured class name, and the test binary starts the JVM on its folder.
string(REGEX MATCH "[^/]+$" HOST_SIMPLE_NAME "${POSELING_HOST_CLASS}")
string(REGEX REPLACE "/?[^/]+$" "" host_package_path "${POSELING_HOST_CLASS}")
string(REPLACE "/" "." host_package "${host_package_path}")
if(host_package)
  set(HOST_PACKAGE_LINE "package ${host_package};")
else()
  set(HOST_PACKAGE_LINE "")
endif()
set(jvm_java_dir ${CMAKE_CURRENT_BINARY_DIR}/jvm_host/src/${host_package_path})
set(jvm_class_dir ${CMAKE_CURRENT_BINARY_DIR}/jvm_host/classes)
configure_file(${CMAKE_CURRENT_LIST_DIR}/java/HostActivity.java.in ${jvm_java_dir}/${HOST_SIMPLE_NAME}.java @ONLY)
add_custom_command(
  OUTPUT ${jvm_class_dir}/${POSELING_HOST_CLASS}.class
  COMMAND ${Java_JAVAC_EXECUTABLE} -d ${jvm_class_dir} ${jvm_java_dir}/${HOST_SIMPLE_NAME}.java
  DEPENDS ${jvm_java_dir}/${HOST_SIMPLE_NAME}.java ${CMAKE_CURRENT_LIST_DIR}/java/HostActivity.java.in
  COMMENT "javac the test host class")
add_custom_target(poseling_jvm_host DEPENDS ${jvm_class_dir}/${POSELING_HOST_CLASS}.class)

add_dependencies(test_platform_jni poseling_jvm_host)
target_link_libraries(test_platform_jni PRIVATE poseling_jni ${JAVA_JVM_LIBRARY})
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  # Debian's 32-bit x86 libjvm leaves one of its own internals (_SafeFetch32_impl) unresolved;
  # the java launcher loads it lazily all the same, and so does this test.
  target_link_options(test_platform_jni PRIVATE -Wl,--allow-shlib-undefined)
endif()
target_compile_definitions(test_platform_jni PRIVATE
  "POSELING_JVM_CLASS_PATH=\"${jvm_class_dir}\"" "POSELING_HOST_CLASS=\"${POSELING_HOST_CLASS}\"")
# The JVM library is found at run time where the build found it.
get_filename_component(jvm_library_dir "${JAVA_JVM_LIBRARY}" DIRECTORY)
set_target_properties(test_platform_jni PROPERTIES BUILD_RPATH "${jvm_library_dir}")

# libposeling.so in a real `java` process: System.load runs its JNI_OnLoad on the host class.
string(REPLACE "/" "." host_package_dot "${host_package_path}")
if(host_package_dot)
  set(load_main "${host_package_dot}.LoadLibraryMain")
else()
  set(load_main "LoadLibraryMain")
endif()
set(load_env "")
if(POSELING_SANITIZE)
  # A sanitized library needs its runtime loaded first; the JVM handles its own SIGSEGVs.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE asan_runtime
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(load_env "LD_PRELOAD=${asan_runtime}" "ASAN_OPTIONS=handle_segv=0:detect_leaks=0")
endif()
add_test(NAME JvmLoadsTheSharedLibrary
         COMMAND ${CMAKE_COMMAND} -E env ${load_env}
                 ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${jvm_class_dir} ${load_main} $<TARGET_FILE:poseling>)
set_tests_properties(JvmLoadsTheSharedLibrary PROPERTIES
  PASS_REGULAR_EXPRESSION "the library loaded and its entry points answer"
  FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR|Exception")
add_dependencies(test_platform_jni poseling)

# The same natives are also exported under their JNI names, for a JVM that looks them up.
add_test(NAME SharedLibraryExportsTheEntryPointsUnderTheirJniNames
         COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:poseling> -DPREFIX=${POSELING_JNI_PREFIX} -DNM=${CMAKE_NM}
                 -P ${CMAKE_CURRENT_LIST_DIR}/exports.cmake)
