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
# A native build builds them from source only from the tree's mirror of their releases: where the
# mirror is missing it takes Debian's packages (same results on the store's runs, only slower
# calls) rather than reaching for the network.
set(stackshop_source_physics_nav ${STACKSHOP_SOURCE_PHYSICS_NAV})
if(STACKSHOP_SOURCE_PHYSICS_NAV AND
   NOT (EXISTS "${STACKSHOP_THIRD_PARTY_MIRROR}/box2d-2.4.1" AND
        EXISTS "${STACKSHOP_THIRD_PARTY_MIRROR}/recastnavigation-1.6.0"))
  message(STATUS "Box2D and Recast/Detour: no sources in '${STACKSHOP_THIRD_PARTY_MIRROR}', using Debian's packages")
  set(stackshop_source_physics_nav OFF)
endif()
if(stackshop_source_physics_nav)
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
