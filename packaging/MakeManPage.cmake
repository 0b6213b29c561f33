# Writes the manual page from its template and the program's own --help text, so that the
# page never falls behind the commands. Called with -DPROGRAM -DTEMPLATE -DOUTPUT
# -DPROJECT_VERSION.
execute_process(COMMAND "${PROGRAM}" --help
                OUTPUT_VARIABLE HELP_TEXT RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sorteo-mesas --help terminó con ${rc}")
endif()
string(STRIP "${HELP_TEXT}" HELP_TEXT)
# roff: a backslash is written \e, and a line may not start with a dot or an apostrophe.
string(REPLACE "\\" "\\e" HELP_TEXT "${HELP_TEXT}")
string(REPLACE "-" "\\-" HELP_TEXT "${HELP_TEXT}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" HELP_TEXT "${HELP_TEXT}")
string(TIMESTAMP MAN_DATE "%Y-%m-%d" UTC)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
