# Makes one manual page: its own head followed by the text the two pages
# share, with the version filled in, then the page compressed as installed.
# Called as: cmake -DHEAD=... -DBODY=... -DPAGE=... -DVERSION=... -DGZIP=... -P assemble.cmake
file(READ "${HEAD}" head)
file(READ "${BODY}" body)
set(PROJECT_VERSION "${VERSION}")
string(CONFIGURE "${head}${body}" page @ONLY)
file(WRITE "${PAGE}" "${page}")
# -n leaves the name and time of the source out, so that the same page
# always compresses to the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -c "${PAGE}" OUTPUT_FILE "${PAGE}.gz" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${PAGE}")
endif()
