# The browser build (emcmake cmake): the viewer, the machine and the web host compiled to
# WebAssembly, with the console fonts and the sample models packed beside it. No pkg-config, SDL,
# libpng or zlib here: Debian builds none of them for wasm.
#
# Output: ${CMAKE_BINARY_DIR}/site/ with index.html, page.js, zel.js, zel.wasm and zel.data.

set(ZEL_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZEL_SITE_DIR})

# JS exceptions: -fwasm-exceptions with ASYNCIFY crashes this emscripten's wasm-opt.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# meshoptimizer, for the page's mesh import: compiled here from Debian's source package, the
# version the native build links where that is installed, fetched by apt-get source (the deb-src
# entry `make deps-web` adds) and unpacked with Debian's patches by dpkg-source.
set(debian_source_dir ${CMAKE_BINARY_DIR}/debian-source)
set(meshoptimizer_dir ${debian_source_dir}/meshoptimizer)
if(NOT EXISTS ${meshoptimizer_dir}/src/simplifier.cpp)
  execute_process(COMMAND dpkg-query -W -f=\${Version} libmeshoptimizer-dev
    OUTPUT_VARIABLE meshoptimizer_version RESULT_VARIABLE not_installed ERROR_QUIET)
  set(wanted meshoptimizer)
  if(not_installed EQUAL 0 AND meshoptimizer_version)
    set(wanted meshoptimizer=${meshoptimizer_version})
  endif()
  file(REMOVE_RECURSE ${debian_source_dir})
  file(MAKE_DIRECTORY ${debian_source_dir})
  execute_process(COMMAND apt-get source ${wanted}
    WORKING_DIRECTORY ${debian_source_dir} RESULT_VARIABLE fetched)
  file(GLOB unpacked LIST_DIRECTORIES true ${debian_source_dir}/meshoptimizer-*)
  if(NOT fetched EQUAL 0 OR NOT unpacked)
    message(FATAL_ERROR "apt-get source ${wanted} failed: `make deps-web` adds Debian's source "
      "packages to apt (a deb-src entry) and installs dpkg-dev")
  endif()
  file(RENAME ${unpacked} ${meshoptimizer_dir})
endif()
file(GLOB meshoptimizer_sources ${meshoptimizer_dir}/src/*.cpp)
add_library(meshoptimizer STATIC ${meshoptimizer_sources})
target_include_directories(meshoptimizer SYSTEM PUBLIC ${meshoptimizer_dir}/src)
target_compile_options(meshoptimizer PRIVATE -w)
add_library(meshoptimizer::meshoptimizer ALIAS meshoptimizer)

# The same folders as the native build; each builds only its browser part here.
add_subdirectory(picture)
add_subdirectory(parallel)
add_subdirectory(graph)
add_subdirectory(plot)
add_subdirectory(machine)
add_subdirectory(message)
add_subdirectory(cli)
add_subdirectory(hidden)
add_subdirectory(drawing)
add_subdirectory(viewer)
add_subdirectory(vector)
add_subdirectory(import)
# What this libc++ lacks of <charconv> and <bit>, as the native library has it.
target_compile_options(zel_import_core PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/web/charconv_shim.h")
# The import runs in a worker that is thrown away after each file: its calls need no way back
# through JavaScript for an exception (emscripten's invoke_ wrappers made the import fifteen times
# slower than the desktop's). An exception still reaches the worker's entry, which catches it.
target_compile_options(zel_import_core PRIVATE -fignore-exceptions)
target_compile_options(meshoptimizer PRIVATE -fignore-exceptions)
add_subdirectory(host)
add_subdirectory(app)

# The console fonts, unpacked for the page's file system.
set(font_dir ${CMAKE_BINARY_DIR}/fonts)
set(fonts)
foreach(name Uni2-VGA14 Uni2-VGA8)
  find_file(${name}_font ${name}.psf.gz
    PATHS /usr/share/consolefonts /usr/share/kbd/consolefonts /lib/kbd/consolefonts
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${name}_font)
    message(FATAL_ERROR "console font ${name}.psf.gz not found: install console-setup-linux")
  endif()
  add_custom_command(OUTPUT ${font_dir}/${name}.psf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
    COMMAND sh -c "gzip -dc '${${name}_font}' > '${font_dir}/${name}.psf'"
    DEPENDS ${${name}_font} VERBATIM)
  list(APPEND fonts ${font_dir}/${name}.psf)
endforeach()
add_custom_target(zel_web_fonts DEPENDS ${fonts})

add_dependencies(zel zel_web_fonts)
file(GLOB sample_models CONFIGURE_DEPENDS models/*.zel)
set_property(TARGET zel APPEND PROPERTY LINK_DEPENDS ${fonts} ${sample_models})
# The viewer's own polling loops run unchanged: ASYNCIFY lets a host hook wait for the next
# animation frame. The "SHELL:" form keeps CMake from merging the repeated --preload-file.
target_link_options(zel PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--preload-file ${font_dir}@/fonts"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/models@/models")

# The page itself: our own index.html and script, and the sample models to fetch by URL.
set(page_files)
foreach(file index.html page.js import_worker.js library_in_page.js)
  add_custom_command(OUTPUT ${ZEL_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${ZEL_SITE_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
  list(APPEND page_files ${ZEL_SITE_DIR}/${file})
endforeach()
foreach(model ${sample_models})
  get_filename_component(name ${model} NAME)
  add_custom_command(OUTPUT ${ZEL_SITE_DIR}/models/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${model} ${ZEL_SITE_DIR}/models/${name}
    DEPENDS ${model} VERBATIM)
  list(APPEND page_files ${ZEL_SITE_DIR}/models/${name})
endforeach()
# The import library for the formats our own readers do not take: assimpjs, from the npm registry
# by tests/web/'s lock file (`make web` runs npm ci there), with its licences.
set(assimpjs_dir ${CMAKE_SOURCE_DIR}/tests/web/node_modules/assimpjs/dist)
if(NOT EXISTS ${assimpjs_dir}/assimpjs.wasm)
  message(FATAL_ERROR "${assimpjs_dir}/assimpjs.wasm not found: run `npm ci` in tests/web (make web does)")
endif()
foreach(file assimpjs.js assimpjs.wasm license.assimp.txt license.assimpjs.txt)
  add_custom_command(OUTPUT ${ZEL_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${assimpjs_dir}/${file} ${ZEL_SITE_DIR}/${file}
    DEPENDS ${assimpjs_dir}/${file} VERBATIM)
  list(APPEND page_files ${ZEL_SITE_DIR}/${file})
endforeach()
add_custom_target(zel_web_page ALL DEPENDS ${page_files})
