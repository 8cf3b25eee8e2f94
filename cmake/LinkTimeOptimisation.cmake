# Link-time optimisation for the programs that ship and the store's benchmarks (STACKSHOP_LTO).
#
# Most of a frame is small calls from one file into another (GameObject::position, the
# Rigidbody's accessors, PhysicsWorld's, Box2D's own), which only the link can inline. The
# libraries' objects carry both the optimiser's intermediate code and ordinary machine code
# (fat objects): a program marked with stackshop_link_optimised() is optimised as a whole when
# it links, while the hundred test executables link the machine code as they always did, in a
# fraction of the time. Floating point is untouched: the same operations in the same order,
# only inlined.
#
# The whole program is one unit for GCC's inliner, whose default growth limit for a unit (40 %)
# then stops it inlining even shared_ptr's release or a vector's push_back in the hot loops:
# the limit is raised. -fno-plt makes calls into the C and C++ runtimes and SQLite direct.
#
# The same programs can be linked with mimalloc (STACKSHOP_MIMALLOC, Debian's libmimalloc-dev)
# in place of the C library's allocator: a frame makes and drops many small blocks (routine
# states, shared_ptr control blocks, paths, tween records).
#
# Tried on top of this and left out, measured on the bot's game hour on the owned save and the
# store's speed and stress benchmarks (bench/store/run.sh with several builds, one core):
# profile-guided optimisation trained on the bot's own runs (the owned store and a fresh one)
# runs 9 % fewer instructions but takes only 2-5 % less time, for a second, instrumented build
# of everything and the training in every build; -march=x86-64-v2 and -fipa-pta gain nothing
# measurable; -fno-semantic-interposition emits the same code (the programs are
# position-independent executables, whose own functions cannot be interposed anyway). None of
# them changed a run. Flags that let the compiler fuse a multiply and an add (-march=native,
# x86-64-v3) are out of the question: the runs must be the same on every machine and in the
# browser.
function(stackshop_link_optimised target)
  if(STACKSHOP_LTO)
    set_target_properties(${target} PROPERTIES STACKSHOP_LINK_OPTIMISED ON)
    target_link_options(${target} PRIVATE ${stackshop_lto_options})
  endif()
  if(STACKSHOP_MIMALLOC)
    target_link_libraries(${target} PRIVATE mimalloc)
  endif()
endfunction()

if(NOT STACKSHOP_LTO)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "STACKSHOP_LTO is written for GCC; this is ${CMAKE_CXX_COMPILER_ID}")
endif()

# The link's own parallel jobs; a few, as the build runs several links at once.
cmake_host_system_information(RESULT stackshop_cores QUERY NUMBER_OF_LOGICAL_CORES)
if(stackshop_cores GREATER 4)
  set(stackshop_cores 4)
endif()
set(STACKSHOP_LTO_JOBS ${stackshop_cores} CACHE STRING "Parallel jobs of one link-time optimised link")

set(stackshop_lto_options -flto=${STACKSHOP_LTO_JOBS} --param=inline-unit-growth=400)
add_compile_options(${stackshop_lto_options} -ffat-lto-objects -fno-plt)
# Box2D, Recast and Detour, when built here, are part of the whole program too.
foreach(lib box2d Recast Detour)
  if(TARGET ${lib})
    target_compile_options(${lib} PRIVATE ${stackshop_lto_options} -ffat-lto-objects -fno-plt)
  endif()
endforeach()
# Everything else links the machine code. (GCC optimises at link whenever the objects carry
# the intermediate code, unless told not to; and a -fno-lto anywhere on the line wins.)
add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:STACKSHOP_LINK_OPTIMISED>>>:-fno-lto>)
