# Every outside library, found once, each as one imported target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

macro(hvq_pkg target)
  pkg_check_modules(${target} REQUIRED IMPORTED_TARGET ${ARGN})
endmacro()

hvq_pkg(dep_simdjson simdjson)
hvq_pkg(dep_plist libplist-2.0)
hvq_pkg(dep_icu icu-uc icu-i18n)
hvq_pkg(dep_zlib zlib)
hvq_pkg(dep_fmt fmt)
hvq_pkg(dep_xml libxml-2.0)
# Base64 in the platform core.
hvq_pkg(dep_glib glib-2.0)
hvq_pkg(dep_curl libcurl)
# Its headers only for the network client: the transfer engine loads the
# library with its first engine, not with the program.
add_library(dep_curl_headers INTERFACE)
target_include_directories(dep_curl_headers INTERFACE ${dep_curl_INCLUDE_DIRS})
target_compile_options(dep_curl_headers INTERFACE ${dep_curl_CFLAGS_OTHER})
# Desktop notifications of alerts while the app is in the background.
hvq_pkg(dep_notify libnotify)
# The Bluetooth LE peripheral: BlueZ over the system bus.
hvq_pkg(dep_gio gio-2.0)
hvq_pkg(dep_psl libpsl)
hvq_pkg(dep_openssl openssl)
hvq_pkg(dep_httplib cpp-httplib)
# The demo backend's stored state.
hvq_pkg(dep_sqlite3 sqlite3)
hvq_pkg(dep_cairo cairo)
hvq_pkg(dep_png libpng)
hvq_pkg(dep_jpeg libjpeg)
hvq_pkg(dep_gif libgif)
hvq_pkg(dep_freetype freetype2)
hvq_pkg(dep_harfbuzz harfbuzz harfbuzz-icu)
hvq_pkg(dep_fontconfig fontconfig)
# Demuxing, decoding and, in the demo backend, encoding of video.
hvq_pkg(dep_ffmpeg libavformat libavcodec libswscale libswresample libavutil)
# libhyphen (Debian's libhyphen-dev) ships no pkg-config file.
find_path(HVQ_HYPHEN_INCLUDE_DIR hyphen.h REQUIRED)
find_library(HVQ_HYPHEN_LIBRARY hyphen REQUIRED)
add_library(dep_hyphen INTERFACE)
target_include_directories(dep_hyphen INTERFACE ${HVQ_HYPHEN_INCLUDE_DIR})
target_link_libraries(dep_hyphen INTERFACE ${HVQ_HYPHEN_LIBRARY})
# The desktop window host only; headless runs never open a display. Its
# headers only: the host loads the library when it opens a window.
hvq_pkg(dep_sdl2 sdl2)
add_library(dep_sdl2_headers INTERFACE)
target_include_directories(dep_sdl2_headers INTERFACE ${dep_sdl2_INCLUDE_DIRS})
target_compile_options(dep_sdl2_headers INTERFACE ${dep_sdl2_CFLAGS_OTHER})

# Web pages: the engine and its toolkit (which needs a display: the
# window's, or Xvfb in tests).
hvq_pkg(dep_webkit webkit2gtk-4.1 gtk+-3.0)

# The reader's waits (feed parsing, archive loading) are mostly many small
# allocations and frees, which mimalloc serves several times faster than
# glibc. Sanitizers bring their own allocator, so those builds keep it.
if(HVQ_MIMALLOC AND NOT HVQ_SANITIZE AND NOT HVQ_TSAN AND NOT HVQ_FUZZ)
  find_package(mimalloc 2.0 REQUIRED CONFIG)
  set(HVQ_USES_MIMALLOC ON)
endif()

if(HVQ_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HVQ_BENCH)
  find_package(benchmark REQUIRED)
endif()
