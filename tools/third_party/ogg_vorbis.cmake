# libogg and libvorbis (with vorbisfile and vorbisenc) compiled from Debian's source
# packages for a target Debian ships no build for (WebAssembly, Windows): their sources in
# OGG_SOURCE and VORBIS_SOURCE (tools/third_party/debian-source.sh fetches them). Defines the
# target `ogg_vorbis`.
set(OGG_CONFIG ${CMAKE_BINARY_DIR}/third_party/include/ogg/config_types.h)
file(WRITE ${OGG_CONFIG}.new "/* Written by lightshow's build: every target here has <stdint.h>. */
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
")
file(COPY_FILE ${OGG_CONFIG}.new ${OGG_CONFIG} ONLY_IF_DIFFERENT)

set(VORBIS_LIB ${VORBIS_SOURCE}/lib)
add_library(ogg_vorbis STATIC
  ${OGG_SOURCE}/src/bitwise.c ${OGG_SOURCE}/src/framing.c
  ${VORBIS_LIB}/mdct.c ${VORBIS_LIB}/smallft.c ${VORBIS_LIB}/block.c ${VORBIS_LIB}/envelope.c
  ${VORBIS_LIB}/window.c ${VORBIS_LIB}/lsp.c ${VORBIS_LIB}/lpc.c ${VORBIS_LIB}/analysis.c
  ${VORBIS_LIB}/synthesis.c ${VORBIS_LIB}/psy.c ${VORBIS_LIB}/info.c ${VORBIS_LIB}/floor1.c
  ${VORBIS_LIB}/floor0.c ${VORBIS_LIB}/res0.c ${VORBIS_LIB}/mapping0.c ${VORBIS_LIB}/registry.c
  ${VORBIS_LIB}/codebook.c ${VORBIS_LIB}/sharedbook.c ${VORBIS_LIB}/lookup.c ${VORBIS_LIB}/bitrate.c
  ${VORBIS_LIB}/vorbisfile.c ${VORBIS_LIB}/vorbisenc.c)
target_include_directories(ogg_vorbis SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/third_party/include
  ${OGG_SOURCE}/include ${VORBIS_SOURCE}/include)
target_include_directories(ogg_vorbis PRIVATE ${VORBIS_LIB})
# Their code, their warnings: not ours to fix.
target_compile_options(ogg_vorbis PRIVATE -w)
