# cmake -P UseSharedNamespaces.cmake <proxy.cpp>...
# soapcpp2 gives each proxy a private copy of its own namespace table. Renaming
# that copy makes the proxy's initialisation take the binding's one shared
# table (the global `namespaces`, sdk/soap/OnvifNamespaces.cpp) instead.
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${_last})
  set(f "${CMAKE_ARGV${i}}")
  file(READ "${f}" text)
  string(REPLACE "static const struct Namespace namespaces[] =" "static const struct Namespace generated_namespaces[] ="
         patched "${text}")
  if(patched STREQUAL text)
    message(FATAL_ERROR "${f}: no generated namespace table found")
  endif()
  file(WRITE "${f}" "${patched}")
endforeach()
