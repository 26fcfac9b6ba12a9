# libsodium: Debian's libsodium-dev natively, the static build that
# scripts/setup.sh makes from Debian's source for MinGW (found through
# CMAKE_PREFIX_PATH). Gives the target Sodium::Sodium.
find_path(SODIUM_INCLUDE_DIR sodium.h)
if(WIN32)
  # The program is linked statically: the archive, never an import library.
  find_library(SODIUM_LIBRARY NAMES libsodium.a)
else()
  find_library(SODIUM_LIBRARY NAMES sodium)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Sodium REQUIRED_VARS SODIUM_LIBRARY SODIUM_INCLUDE_DIR)
if(Sodium_FOUND AND NOT TARGET Sodium::Sodium)
  add_library(Sodium::Sodium UNKNOWN IMPORTED)
  set_target_properties(Sodium::Sodium PROPERTIES IMPORTED_LOCATION "${SODIUM_LIBRARY}"
                                                  INTERFACE_INCLUDE_DIRECTORIES "${SODIUM_INCLUDE_DIR}")
  if(WIN32)
    # Without it the headers declare every function imported from a DLL.
    set_property(TARGET Sodium::Sodium PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
  endif()
endif()
