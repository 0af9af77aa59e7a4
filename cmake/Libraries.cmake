# One static library per platform area and per subsystem. This table is the
# dependency graph: a library links only what it builds on, so a call across
# the graph fails to link. Sources are picked up from each folder.

set(HVQ_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# GCC 12 reports -Wrestrict inside libstdc++'s own string code at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND HVQ_WARNINGS -Wno-restrict)
endif()

# LLVM's linker links the programs in a fraction of the processor time the
# system's default linker takes, and every program links most of the tree.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld HVQ_HAS_LLD)
if(HVQ_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(HVQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(HVQ_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

set(HVQ_ALL_LIBRARIES "")

# hvq_library(<target> <folder> [DEPS targets...])
function(hvq_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${HVQ_WARNINGS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set(HVQ_ALL_LIBRARIES ${HVQ_ALL_LIBRARIES} ${target} PARENT_SCOPE)
endfunction()

# The platform layer.
hvq_library(hvq_platform_core platform/core DEPS
  PkgConfig::dep_simdjson PkgConfig::dep_plist PkgConfig::dep_icu PkgConfig::dep_zlib PkgConfig::dep_fmt PkgConfig::dep_xml
  Threads::Threads)
# GLib only inside core (its base64), so dependents keep their flags.
target_link_libraries(hvq_platform_core PRIVATE PkgConfig::dep_glib)
# core::loadModule looks for the app's modules beside the program, then here.
target_link_libraries(hvq_platform_core PUBLIC ${CMAKE_DL_LIBS})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/core/Module.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  HVQ_MODULE_BUILD_DIR="${CMAKE_BINARY_DIR}")
if(HVQ_USES_MIMALLOC)
  target_link_libraries(hvq_platform_core PUBLIC mimalloc)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/core/Allocator.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    HVQ_USES_MIMALLOC=1)
endif()
hvq_library(hvq_platform_security platform/security DEPS hvq_platform_core PkgConfig::dep_openssl)
hvq_library(hvq_platform_net platform/net DEPS hvq_platform_core hvq_platform_security dep_curl_headers PkgConfig::dep_psl
  PkgConfig::dep_openssl)
hvq_library(hvq_platform_gfx platform/gfx DEPS
  hvq_platform_core PkgConfig::dep_cairo PkgConfig::dep_png PkgConfig::dep_jpeg PkgConfig::dep_gif)
hvq_library(hvq_platform_text platform/text DEPS
  hvq_platform_core hvq_platform_gfx PkgConfig::dep_freetype PkgConfig::dep_harfbuzz PkgConfig::dep_fontconfig PkgConfig::dep_icu
  dep_hyphen)
target_compile_definitions(hvq_platform_text PRIVATE HVQ_HYPHENATION_PATTERNS="/usr/share/hyphen/hyph_en_US.dic")
hvq_library(hvq_platform_ui platform/ui DEPS hvq_platform_core hvq_platform_gfx hvq_platform_text dep_sdl2_headers)
# ui::testing (the harness, the touch and text scripts) ships in the same
# library, since the headless app runs scripts too.
file(GLOB hvq_ui_testing_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/ui/testing/*.cpp)
target_sources(hvq_platform_ui PRIVATE ${hvq_ui_testing_sources})
target_compile_definitions(hvq_platform_ui PRIVATE HVQ_DEFAULT_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/test-artifacts")
hvq_library(hvq_platform_media platform/media DEPS hvq_platform_core hvq_platform_gfx hvq_platform_net hvq_platform_ui
  dep_sdl2_headers)
# FFmpeg's demuxers and decoders (more than a hundred shared libraries) live
# in a module that the first video loads, beside the app like the web engine's.
add_library(hvq_media_engine MODULE ${CMAKE_SOURCE_DIR}/platform/media/engine/FFmpegDecoder.cpp)
target_compile_options(hvq_media_engine PRIVATE ${HVQ_WARNINGS})
target_include_directories(hvq_media_engine PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(hvq_media_engine PRIVATE PkgConfig::dep_ffmpeg PkgConfig::dep_cairo)
set_target_properties(hvq_media_engine PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(hvq_platform_media hvq_media_engine)
hvq_library(hvq_platform_web platform/web DEPS hvq_platform_core hvq_platform_gfx hvq_platform_ui hvq_platform_net
  hvq_platform_system PkgConfig::dep_glib)
# The web engine and its toolkit (a few hundred shared libraries, and the
# GLib module flags that export every symbol of a program) live in a module
# that platform/web loads on first use, so no program links them. It calls
# nothing of ours; it is written beside the app, where the loader looks.
add_library(hvq_web_engine MODULE ${CMAKE_SOURCE_DIR}/platform/web/engine/WebKitEngine.cpp)
target_compile_options(hvq_web_engine PRIVATE ${HVQ_WARNINGS})
target_include_directories(hvq_web_engine PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(hvq_web_engine PRIVATE PkgConfig::dep_webkit)
# It exports its entry point only.
set_target_properties(hvq_web_engine PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(hvq_platform_web hvq_web_engine)
hvq_library(hvq_platform_system platform/system DEPS hvq_platform_core hvq_platform_net PkgConfig::dep_notify
  PkgConfig::dep_sqlite3 PkgConfig::dep_fmt PkgConfig::dep_gio)
hvq_library(hvq_platform_sdk platform/sdk DEPS hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_net
  hvq_platform_security)

# The app's subsystems, lowest first. Each names every library it includes
# headers of (tools/check-dependencies.py checks it), not only the one that
# happens to bring it along.
hvq_library(hvq_foundation src/foundation DEPS hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_sdk)
hvq_library(hvq_config src/config DEPS hvq_foundation hvq_platform_core hvq_platform_net)
hvq_library(hvq_network src/network DEPS
  hvq_config hvq_platform_core hvq_platform_net hvq_platform_security hvq_platform_gfx PkgConfig::dep_zlib)
hvq_library(hvq_model src/model DEPS hvq_foundation hvq_config hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui)
hvq_library(hvq_parsing src/parsing DEPS
  hvq_model hvq_network hvq_config hvq_text hvq_foundation hvq_platform_core hvq_platform_net hvq_platform_ui PkgConfig::dep_xml)
hvq_library(hvq_data src/data DEPS hvq_parsing hvq_model hvq_network hvq_config hvq_text hvq_foundation
  hvq_platform_core hvq_platform_gfx hvq_platform_net hvq_platform_security hvq_platform_system)
hvq_library(hvq_text src/text DEPS hvq_model hvq_foundation hvq_config hvq_analytics hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui PkgConfig::dep_xml)
# The HTML standard's named character references, written from Debian's python3.
find_program(HVQ_PYTHON3 python3 HINTS /usr/bin REQUIRED)
set(HVQ_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_command(OUTPUT ${HVQ_GENERATED_DIR}/text/HTMLNamedReferences.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HVQ_GENERATED_DIR}/text
  COMMAND ${HVQ_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/html_entities.py table ${HVQ_GENERATED_DIR}/text/HTMLNamedReferences.inc
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/html_entities.py
  COMMENT "Writing the HTML named character references")
target_sources(hvq_text PRIVATE ${HVQ_GENERATED_DIR}/text/HTMLNamedReferences.inc)
target_include_directories(hvq_text PRIVATE ${HVQ_GENERATED_DIR})
hvq_library(hvq_analytics src/analytics DEPS hvq_config hvq_network hvq_model hvq_foundation hvq_platform_core hvq_platform_sdk
  hvq_platform_net hvq_platform_ui hvq_platform_system)
hvq_library(hvq_accounts src/accounts DEPS hvq_config hvq_network hvq_foundation hvq_platform_core hvq_platform_net
  hvq_platform_security hvq_platform_sdk
  hvq_web hvq_text hvq_analytics hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_web PkgConfig::dep_fmt)
hvq_library(hvq_ads src/ads DEPS hvq_config hvq_network hvq_model hvq_foundation hvq_analytics hvq_web hvq_text
  hvq_platform_core hvq_platform_gfx hvq_platform_ui hvq_platform_sdk hvq_platform_system PkgConfig::dep_icu)
hvq_library(hvq_saved src/saved DEPS hvq_data hvq_accounts hvq_web hvq_analytics hvq_network hvq_config hvq_model hvq_foundation
  hvq_platform_core hvq_platform_gfx hvq_platform_net hvq_platform_ui PkgConfig::dep_fmt)
hvq_library(hvq_media src/media DEPS hvq_data hvq_text hvq_model hvq_network hvq_config hvq_foundation hvq_analytics
  hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_sdk hvq_platform_media)
hvq_library(hvq_video src/video DEPS hvq_data hvq_ads hvq_media hvq_text hvq_analytics hvq_model hvq_network hvq_foundation hvq_config
  hvq_platform_net hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_sdk hvq_platform_media hvq_platform_web PkgConfig::dep_xml)
hvq_library(hvq_web src/web DEPS hvq_data hvq_config hvq_network hvq_text hvq_model hvq_foundation hvq_analytics hvq_platform_net
  hvq_platform_core hvq_platform_text hvq_platform_ui hvq_platform_sdk hvq_platform_web)
hvq_library(hvq_comments src/comments DEPS hvq_data hvq_accounts hvq_web hvq_analytics hvq_config hvq_text hvq_network hvq_model hvq_foundation
  hvq_platform_core hvq_platform_net hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_sdk)
# The table rows and their view-models, below both the section lists of the
# fronts and the search screens.
hvq_library(hvq_lists src/lists DEPS hvq_video hvq_ads hvq_saved hvq_model hvq_text hvq_foundation hvq_config
  hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui)
hvq_library(hvq_search src/search DEPS hvq_lists hvq_accounts hvq_analytics hvq_data hvq_text hvq_model hvq_network hvq_config hvq_foundation hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui)
hvq_library(hvq_alerts src/alerts DEPS hvq_data hvq_model hvq_foundation hvq_accounts hvq_analytics hvq_network hvq_config hvq_text hvq_platform_core hvq_platform_gfx hvq_platform_net hvq_platform_system hvq_platform_text hvq_platform_ui)
hvq_library(hvq_extensions src/extensions DEPS hvq_data hvq_model hvq_network hvq_config hvq_foundation hvq_platform_core
  hvq_platform_system hvq_platform_ui hvq_platform_gfx hvq_platform_net PkgConfig::dep_fmt hvq_platform_text)
hvq_library(hvq_markets src/markets DEPS hvq_data hvq_model hvq_text hvq_network hvq_config hvq_foundation
  hvq_platform_core hvq_platform_gfx hvq_platform_net hvq_platform_text hvq_platform_ui
  hvq_platform_system PkgConfig::dep_fmt)
hvq_library(hvq_fronts src/fronts DEPS hvq_lists hvq_accounts hvq_data hvq_text hvq_media hvq_video hvq_web hvq_ads hvq_analytics hvq_markets hvq_saved hvq_search hvq_alerts
  hvq_model hvq_foundation hvq_config hvq_network hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui
  hvq_platform_net hvq_platform_sdk hvq_platform_media hvq_settings PkgConfig::dep_fmt)
hvq_library(hvq_articles src/articles DEPS hvq_fronts hvq_lists hvq_data hvq_text hvq_media hvq_video hvq_web hvq_ads hvq_analytics hvq_saved hvq_comments hvq_alerts
  hvq_search hvq_extensions hvq_network hvq_model hvq_config hvq_foundation hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui
  hvq_platform_system hvq_accounts)
hvq_library(hvq_settings src/settings DEPS hvq_data hvq_text hvq_accounts hvq_web hvq_analytics hvq_foundation hvq_model hvq_config hvq_network PkgConfig::dep_icu
  hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_sdk)
hvq_library(hvq_debug src/debug DEPS hvq_ads hvq_analytics hvq_comments hvq_media hvq_accounts hvq_data hvq_parsing hvq_fronts hvq_settings hvq_alerts hvq_config hvq_foundation hvq_model hvq_network hvq_text hvq_web
  hvq_platform_core hvq_platform_net hvq_platform_text hvq_platform_ui hvq_platform_sdk hvq_platform_web PkgConfig::dep_fmt)
hvq_library(hvq_app src/app DEPS
  hvq_fronts hvq_articles hvq_settings hvq_debug hvq_search hvq_alerts hvq_extensions hvq_comments hvq_saved hvq_accounts
  hvq_analytics hvq_ads hvq_media hvq_web
  hvq_data hvq_parsing hvq_text hvq_network hvq_model hvq_config hvq_foundation
  hvq_platform_core hvq_platform_gfx hvq_platform_text hvq_platform_ui hvq_platform_sdk hvq_platform_security
  hvq_platform_system)

add_library(hvq_all INTERFACE)
target_link_libraries(hvq_all INTERFACE ${HVQ_ALL_LIBRARIES})

set(HVQ_FLAVOURS debug beta store demo enterprise)
if(NOT HVQ_FLAVOUR IN_LIST HVQ_FLAVOURS)
  message(FATAL_ERROR "HVQ_FLAVOUR must be one of: ${HVQ_FLAVOURS}")
endif()
# The flavour reaches the code through one generated header, so changing it
# rebuilds only what includes "BuildFlavour.h".
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildFlavour.h.in ${CMAKE_BINARY_DIR}/generated/BuildFlavour.h @ONLY)
target_include_directories(hvq_platform_core INTERFACE ${CMAKE_BINARY_DIR}/generated)

# The software licences list of the About screen, from the copyright files
# of the Debian packages whose libraries the app links.
set(HVQ_LICENSES_FILE ${HVQ_GENERATED_DIR}/resources/HVQSoftwareLicenses.plist)
set(HVQ_LICENSED_LIBRARIES
  Cairo=libcairo2 cpp-httplib=libcpp-httplib0.11 FFmpeg=libavcodec59 FreeType=libfreetype6 Fontconfig=libfontconfig1
  giflib=libgif7 HarfBuzz=libharfbuzz0b Hyphen=libhyphen0 ICU=libicu72 libcurl=libcurl4 libjpeg-turbo=libjpeg62-turbo
  libnotify=libnotify4 libplist=libplist3 libpng=libpng16-16 libpsl=libpsl5 libxml2=libxml2 mimalloc=libmimalloc2.0
  OpenSSL=libssl3 SDL2=libsdl2-2.0-0 simdjson=libsimdjson14 SQLite=libsqlite3-0 WebKitGTK=libwebkit2gtk-4.1-0
  zlib=zlib1g "{fmt}=libfmt9")
add_custom_command(OUTPUT ${HVQ_LICENSES_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HVQ_GENERATED_DIR}/resources
  COMMAND ${HVQ_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/software_licenses.py ${HVQ_LICENSES_FILE} ${HVQ_LICENSED_LIBRARIES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/software_licenses.py
  COMMENT "Writing the software licences list")
target_sources(hvq_settings PRIVATE ${HVQ_LICENSES_FILE})
target_compile_definitions(hvq_settings PRIVATE HVQ_SOFTWARE_LICENSES_FILE="${HVQ_LICENSES_FILE}")
