# Third-party libraries, all from Debian packages (see scripts/setup).
find_package(SQLite3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(Threads REQUIRED)

option(STACKSHOP_MIMALLOC "Link the game's programs with mimalloc instead of the C library's allocator" OFF)
if(STACKSHOP_MIMALLOC)
  find_package(mimalloc CONFIG REQUIRED)
endif()

option(STACKSHOP_SOURCE_PHYSICS_NAV "Build Box2D, Recast and Detour from their sources, statically (cmake/SourceDependencies.cmake)" OFF)
if(STACKSHOP_SOURCE_PHYSICS_NAV)
  include(${CMAKE_CURRENT_LIST_DIR}/SourceDependencies.cmake)
else()
  find_package(box2d CONFIG REQUIRED)
  # Recast/Detour ships no CMake config or pkg-config file. Some of its headers include their
  # neighbours without the recastnavigation/ prefix (RecastAlloc.h: <RecastAssert.h>), hence the
  # second directory.
  find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
  foreach(lib Recast Detour)
    find_library(${lib}_LIBRARY ${lib} REQUIRED)
    add_library(recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(recast::${lib} PROPERTIES
      IMPORTED_LOCATION "${${lib}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR};${RECAST_INCLUDE_DIR}/recastnavigation")
  endforeach()
endif()

if(STACKSHOP_TESTS)
  find_package(GTest REQUIRED)
endif()
if(STACKSHOP_BENCH)
  find_package(benchmark REQUIRED)
endif()
