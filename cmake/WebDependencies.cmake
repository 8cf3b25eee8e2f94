# Third-party libraries for the WebAssembly build (emscripten).
#
# Debian ships these libraries only as x86-64 binaries, so the web build compiles them from their
# upstream releases, fetched at their tags. STACKSHOP_THIRD_PARTY_MIRROR (set by the web preset)
# names a folder holding the same releases unpacked; a library found there is built from it and
# nothing is downloaded. The header-only libraries (glm, nlohmann-json, fmt) come from Debian's
# packages: their headers are the same on every target.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDependencies.cmake)

stackshop_fetch(sdl2 SDL2-2.24.2 https://github.com/libsdl-org/SDL.git release-2.24.2)
# Built from its sources with the configuration SDL ships for emscripten (SDL_config_emscripten.h,
# chosen by SDL_config.h), as emscripten's own SDL port does: SDL's CMake would spend minutes
# probing the compiler, one emscripten link per probe, for answers that header already gives.
set(sdl ${sdl2_SOURCE_DIR}/src)
set(sdl_dirs . atomic audio audio/emscripten audio/dummy audio/disk cpuinfo dynapi events file
  filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual loadso/dlopen
  locale locale/emscripten misc misc/emscripten power power/emscripten render sensor sensor/dummy stdlib
  thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb)
set(sdl_sources)
foreach(dir ${sdl_dirs})
  file(GLOB found ${sdl}/${dir}/*.c)
  list(APPEND sdl_sources ${found})
endforeach()
add_library(stackshop_sdl2 STATIC ${sdl_sources})
target_include_directories(stackshop_sdl2 PUBLIC ${sdl2_SOURCE_DIR}/include)
# No 2D renderer: the game draws with its own GL.
target_compile_definitions(stackshop_sdl2 PRIVATE SDL_RENDER_DISABLED=1)
target_compile_options(stackshop_sdl2 PRIVATE -w)
add_library(SDL2::SDL2 ALIAS stackshop_sdl2)

stackshop_fetch(imgui imgui-1.86 https://github.com/ocornut/imgui.git v1.86)
add_library(stackshop_imgui STATIC
  ${imgui_SOURCE_DIR}/imgui.cpp ${imgui_SOURCE_DIR}/imgui_draw.cpp ${imgui_SOURCE_DIR}/imgui_tables.cpp
  ${imgui_SOURCE_DIR}/imgui_widgets.cpp
  ${imgui_SOURCE_DIR}/backends/imgui_impl_sdl.cpp ${imgui_SOURCE_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(stackshop_imgui PUBLIC ${imgui_SOURCE_DIR})
# No demo window and no old names in the build that ships.
target_compile_definitions(stackshop_imgui PUBLIC IMGUI_DISABLE_DEMO_WINDOWS IMGUI_DISABLE_OBSOLETE_FUNCTIONS IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(stackshop_imgui PUBLIC SDL2::SDL2)
add_library(PkgConfig::IMGUI ALIAS stackshop_imgui)

# Header-only libraries from Debian, each through a folder of its own so the host's other headers
# never shadow the web's C library.
function(stackshop_host_headers target subdir)
  find_path(${target}_HOST_DIR ${subdir} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(dir ${CMAKE_BINARY_DIR}/web-include/${target})
  file(MAKE_DIRECTORY ${dir})
  get_filename_component(top ${subdir} DIRECTORY)
  if(top STREQUAL "")
    set(top ${subdir})
  endif()
  file(CREATE_LINK ${${target}_HOST_DIR}/${top} ${dir}/${top} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
endfunction()

stackshop_host_headers(stackshop_glm glm/glm.hpp)
add_library(glm::glm ALIAS stackshop_glm)
stackshop_host_headers(stackshop_json nlohmann/json.hpp)
add_library(nlohmann_json::nlohmann_json ALIAS stackshop_json)
stackshop_host_headers(stackshop_fmt fmt/format.h)
target_compile_definitions(stackshop_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS stackshop_fmt)

# The C++20 library headers that emscripten's libc++ 13 lacks, for our code (app/web/compat).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/app/web/compat)

# A browser tab has one thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Most of a web compile of ours is parsing the same big headers (the JSON library, fmt compiled
# header-only, glm, the standard library): each library of ours parses them once instead.
function(stackshop_web_precompiled_headers)
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE
      <algorithm> <cmath> <functional> <map> <memory> <optional> <string> <string_view> <unordered_map>
      <vector> <nlohmann/json.hpp> <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
  endforeach()
endfunction()
