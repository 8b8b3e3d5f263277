# The Flash player's files: Ruffle, the open Flash player compiled to
# WebAssembly, from the npm registry (@ruffle-rs/ruffle, the self-hosted
# build). Fetched once at configure time with `npm pack` into the build
# tree's cache (npm's own cache makes a second fetch work offline), then its
# player files are copied to TAVRIN_FLASH_PLAYER_DIR, where the program in
# the build tree finds them and from where they are installed. Without npm
# or the network the build goes on; the Flash objects then show "Requires
# Flash Player", and the tests that need the player fail naming what is
# missing. -DTAVRIN_FLASH_PLAYER_TARBALL=FILE takes the package from a file.
set(TAVRIN_RUFFLE_VERSION "0.6.0" CACHE STRING "The Ruffle version fetched from the npm registry")
set(TAVRIN_FLASH_PLAYER_TARBALL "" CACHE FILEPATH "A @ruffle-rs/ruffle package file to use instead of npm")

function(tavrin_fetch_flash_player destination)
  if(EXISTS ${destination}/ruffle.js)
    return()
  endif()
  set(cache ${PROJECT_BINARY_DIR}/_deps/flash-player)
  file(MAKE_DIRECTORY ${cache})
  set(tarball ${TAVRIN_FLASH_PLAYER_TARBALL})
  if(NOT tarball)
    set(tarball ${cache}/ruffle-rs-ruffle-${TAVRIN_RUFFLE_VERSION}.tgz)
  endif()
  if(NOT EXISTS ${tarball})
    find_program(TAVRIN_NPM npm)
    if(NOT TAVRIN_NPM)
      message(WARNING "The Flash player (@ruffle-rs/ruffle) was not fetched: npm is missing "
                      "(install the Debian package npm, as scripts/setup does). "
                      "Flash objects will show \"Requires Flash Player\".")
      return()
    endif()
    message(STATUS "Fetching the Flash player @ruffle-rs/ruffle@${TAVRIN_RUFFLE_VERSION} with npm")
    execute_process(
      COMMAND ${TAVRIN_NPM} pack @ruffle-rs/ruffle@${TAVRIN_RUFFLE_VERSION} --prefer-offline --silent
              --pack-destination ${cache}
      WORKING_DIRECTORY ${cache}
      RESULT_VARIABLE fetched
      OUTPUT_QUIET
      ERROR_VARIABLE why
      TIMEOUT 600)
    if(NOT fetched EQUAL 0 OR NOT EXISTS ${tarball})
      string(STRIP "${why}" why)
      message(WARNING "The Flash player (@ruffle-rs/ruffle@${TAVRIN_RUFFLE_VERSION}) could not be fetched "
                      "from the npm registry (no network?): ${why}\n"
                      "Flash objects will show \"Requires Flash Player\". Configure again to retry.")
      file(REMOVE ${tarball})
      return()
    endif()
  endif()
  file(REMOVE_RECURSE ${cache}/package)
  file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${cache})
  if(NOT EXISTS ${cache}/package/ruffle.js)
    message(WARNING "${tarball} holds no ruffle.js: the Flash player was not installed.")
    return()
  endif()
  # The player, its WebAssembly and its licences; not the source maps.
  file(GLOB files ${cache}/package/*.js ${cache}/package/*.wasm ${cache}/package/LICENSE*
                  ${cache}/package/package.json)
  file(MAKE_DIRECTORY ${destination})
  file(COPY ${files} DESTINATION ${destination})
endfunction()
