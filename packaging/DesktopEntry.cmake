# Run at install time: writes the menu entry with the installed executable's full path.
# In: ENTRY_IN, ENTRY_OUT, POSELING_INSTALL_BINDIR; CMAKE_INSTALL_PREFIX is the install's own.

set(exec "${CMAKE_INSTALL_PREFIX}/${POSELING_INSTALL_BINDIR}/poseling-dash")
# The entry's Exec rules: % starts a field code; an argument with a reserved character is
# quoted, and inside the quotes ", `, $ and \ take a backslash; then the string value escapes
# each backslash once more.
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
set(POSELING_DESKTOP_EXEC "${exec}")
configure_file("${ENTRY_IN}" "${ENTRY_OUT}" @ONLY)
