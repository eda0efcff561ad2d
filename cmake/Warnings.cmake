# Warnings, as errors, apply to our own targets through camvane_warnings(); generated code
# (gSOAP, moc) is left to its own habits.
add_library(camvane_warnings INTERFACE)
target_compile_options(camvane_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Werror>)
