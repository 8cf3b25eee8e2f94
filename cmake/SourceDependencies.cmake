# Box2D, Recast and Detour built from their upstream releases, as static libraries compiled with
# the game's own flags: for the browser build (Debian ships them only as x86-64 binaries), and
# for the native builds, where the game's hot calls into them are then direct calls that the
# link-time optimiser can inline, instead of calls through a shared library's PLT.
#
# The releases are fetched at their tags. STACKSHOP_THIRD_PARTY_MIRROR names a folder holding the
# same releases unpacked; a library found there is built from it and nothing is downloaded.
include(FetchContent)

set(STACKSHOP_THIRD_PARTY_MIRROR "" CACHE PATH "Folder with unpacked upstream releases of the libraries built from source")

# name: the FetchContent name, lower case (FETCHCONTENT_SOURCE_DIR_<NAME> is its upper case);
# folder: its folder in the mirror; then the upstream repository and tag.
function(stackshop_fetch name folder repository tag)
  string(TOUPPER ${name} upper)
  if(NOT FETCHCONTENT_SOURCE_DIR_${upper} AND STACKSHOP_THIRD_PARTY_MIRROR
     AND EXISTS "${STACKSHOP_THIRD_PARTY_MIRROR}/${folder}")
    set(FETCHCONTENT_SOURCE_DIR_${upper} "${STACKSHOP_THIRD_PARTY_MIRROR}/${folder}" CACHE PATH "" FORCE)
  endif()
  FetchContent_Declare(${name} GIT_REPOSITORY ${repository} GIT_TAG ${tag} GIT_SHALLOW ON)
  FetchContent_GetProperties(${name})
  if(NOT ${name}_POPULATED)
    FetchContent_Populate(${name})
  endif()
  set(${name}_SOURCE_DIR ${${name}_SOURCE_DIR} PARENT_SCOPE)
  set(${name}_BINARY_DIR ${${name}_BINARY_DIR} PARENT_SCOPE)
  message(STATUS "${name} ${tag} from ${${name}_SOURCE_DIR}")
endfunction()

# Their projects ask for old CMake versions, under which the interprocedural optimisation
# property is ignored for GCC; they get it as the game's own libraries do.
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)

stackshop_fetch(box2d box2d-2.4.1 https://github.com/erincatto/box2d.git v2.4.1)
set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_DOCS OFF CACHE BOOL "" FORCE)
add_subdirectory(${box2d_SOURCE_DIR} ${box2d_BINARY_DIR} EXCLUDE_FROM_ALL)
add_library(box2d::box2d ALIAS box2d)

stackshop_fetch(recastnavigation recastnavigation-1.6.0 https://github.com/recastnavigation/recastnavigation.git v1.6.0)
set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory(${recastnavigation_SOURCE_DIR} ${recastnavigation_BINARY_DIR} EXCLUDE_FROM_ALL)
# Our sources include the headers as Debian installs them, under recastnavigation/.
set(recast_headers ${CMAKE_BINARY_DIR}/third-party-include/recast)
file(MAKE_DIRECTORY ${recast_headers})
file(CREATE_LINK ${recastnavigation_SOURCE_DIR}/Recast/Include ${recast_headers}/recastnavigation SYMBOLIC)
set(detour_headers ${CMAKE_BINARY_DIR}/third-party-include/detour)
file(MAKE_DIRECTORY ${detour_headers})
file(CREATE_LINK ${recastnavigation_SOURCE_DIR}/Detour/Include ${detour_headers}/recastnavigation SYMBOLIC)
foreach(lib Recast Detour)
  add_library(recast::${lib} INTERFACE IMPORTED)
  target_link_libraries(recast::${lib} INTERFACE ${lib})
endforeach()
target_include_directories(recast::Recast INTERFACE ${recast_headers})
target_include_directories(recast::Detour INTERFACE ${detour_headers})
