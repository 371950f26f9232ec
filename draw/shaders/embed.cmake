# Writes OUTPUT, a header that holds each GLSL file of FOLDER as a string named after it
# (flash_read.glsl: shaders::flash_read), so that the shaders are edited as GLSL and built in.
file(GLOB SOURCES ${FOLDER}/*.glsl)
set(text "// Made at build time from draw/shaders/*.glsl.\n#pragma once\n\nnamespace lightshow::shaders {\n")
foreach(source ${SOURCES})
  get_filename_component(name ${source} NAME_WE)
  file(READ ${source} glsl)
  string(APPEND text "\ninline constexpr const char* ${name} = R\"glsl(\n${glsl})glsl\";\n")
endforeach()
string(APPEND text "\n}  // namespace lightshow::shaders\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
