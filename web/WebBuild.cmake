# The WebAssembly build (emcmake): every dependency comes from the prefix that scripts/install-web-deps
# fills, under the target names the desktop build gets from find_package, so the rest of the tree
# links the same way. Nothing from /usr/include reaches a web compile.
set(WR_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-prefix" CACHE PATH "Prefix with the libraries built for the web")
if(NOT EXISTS "${WR_WEB_PREFIX}/.stamp")
  message(FATAL_ERROR "No web prefix at ${WR_WEB_PREFIX}: run scripts/install-web-deps")
endif()
# The sysroot's own SDL2 config asks for a download: look in the prefix only.
list(PREPEND CMAKE_FIND_ROOT_PATH "${WR_WEB_PREFIX}")

# Exceptions are caught (load errors, shader errors): WebAssembly's own exception handling, since the
# JavaScript-based kind calls out of the module around every call that may unwind (the scene loaded in
# 400 ms instead of 180).
add_compile_options(-fwasm-exceptions -msimd128 -msse2)
add_link_options(-fwasm-exceptions)
add_compile_definitions(SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
# libc++ 13 has coroutines only in std::experimental (core/Coroutine.h), which clang 14 calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(wr_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${WR_WEB_PREFIX}/include")
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN} "${WR_WEB_PREFIX}/include")
endfunction()

wr_web_library(SDL2::SDL2 "${WR_WEB_PREFIX}/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${WR_WEB_PREFIX}/lib/libSDL2.a")
wr_web_library(glm::glm)
wr_web_library(nlohmann_json::nlohmann_json)
wr_web_library(spdlog::spdlog)
wr_web_library(CLI11::CLI11)
wr_web_library(PkgConfig::STB "${WR_WEB_PREFIX}/include/stb")
# WebGL 2 comes with the toolchain's GLES 3 headers; no loader is needed.
wr_web_library(PkgConfig::EPOXY)
# No threads on the page: the few parallel loops run serially.
wr_web_library(TBB::tbb "${CMAKE_SOURCE_DIR}/web/serial-tbb")

set(BULLET_INCLUDE_DIRS "${WR_WEB_PREFIX}/include/bullet")
set(BULLET_LIBRARIES "${WR_WEB_PREFIX}/lib/libBulletDynamics.a" "${WR_WEB_PREFIX}/lib/libBulletCollision.a"
  "${WR_WEB_PREFIX}/lib/libLinearMath.a")

# Called after the game's targets exist: the stb implementations (Debian's libstb has them natively)
# and the page.
function(wr_web_page target)
  target_sources(wr_platform PRIVATE "${CMAKE_SOURCE_DIR}/web/StbImplementations.cpp")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
  # The page loads only what the game reads: no level sources. JSON goes in without the whitespace
  # between its tokens (every token as written: web/compact-json.mjs), which also halves the data.
  set(preload "")
  set(compacted "")
  file(GLOB assets CONFIGURE_DEPENDS "${WR_ASSET_SOURCE_DIR}/*.json" "${WR_ASSET_SOURCE_DIR}/prefabs/*.json"
    "${WR_ASSET_SOURCE_DIR}/levels/*.json" "${WR_ASSET_SOURCE_DIR}/textures/*.png")
  foreach(file IN LISTS assets)
    file(RELATIVE_PATH rel "${WR_ASSET_SOURCE_DIR}" "${file}")
    if(file MATCHES "\\.json$")
      set(out "${CMAKE_BINARY_DIR}/page-assets/${rel}")
      add_custom_command(OUTPUT "${out}" COMMAND node "${CMAKE_SOURCE_DIR}/web/compact-json.mjs" "${file}" "${out}"
        DEPENDS "${file}" "${CMAKE_SOURCE_DIR}/web/compact-json.mjs" VERBATIM)
      list(APPEND compacted "${out}")
      list(APPEND preload "SHELL:--preload-file ${out}@/assets/${rel}")
    else()
      list(APPEND preload "SHELL:--preload-file ${file}@/assets/${rel}")
    endif()
  endforeach()
  add_custom_target(wr_page_assets DEPENDS ${compacted})
  add_dependencies(${target} wr_page_assets)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  list(APPEND preload "SHELL:--preload-file ${font}@${font}")
  target_link_options(${target} PRIVATE ${preload}
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0 -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
    "--js-library=${CMAKE_SOURCE_DIR}/web/sdl-runtime.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=wr_sdl_runtime
    -lidbfs.js "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html")
  # The page's scripts, in this order (each adds its part to window.wobblePage; the analytics upload,
  # last, keeps to itself).
  set(page_scripts state options storage main analytics)
  foreach(name IN LISTS page_scripts)
    target_link_options(${target} PRIVATE "--pre-js=${CMAKE_SOURCE_DIR}/web/page/${name}.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/${name}.js")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html"
    "${CMAKE_SOURCE_DIR}/web/sdl-runtime.js" ${assets} ${compacted})
endfunction()

# The crowd's simulation cost as a page (measuring only; scripts/web-figures runs it).
function(wr_web_crowd_cost)
  add_executable(crowd-cost "${CMAKE_SOURCE_DIR}/web/CrowdCost.cpp")
  target_link_libraries(crowd-cost PRIVATE wr_all)
  set_target_properties(crowd-cost PROPERTIES OUTPUT_NAME crowd-cost SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/crowd-cost" EXCLUDE_FROM_ALL ON)
  file(GLOB assets "${WR_ASSET_SOURCE_DIR}/*.json" "${WR_ASSET_SOURCE_DIR}/prefabs/*.json")
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/bench/crowd_scene.json@/bench/crowd_scene.json")
  foreach(file IN LISTS assets)
    file(RELATIVE_PATH rel "${WR_ASSET_SOURCE_DIR}" "${file}")
    list(APPEND preload "SHELL:--preload-file ${file}@/assets/${rel}")
  endforeach()
  target_link_options(crowd-cost PRIVATE ${preload} -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
    -sINITIAL_MEMORY=64MB)
endfunction()
