# What `cmake --install` puts where, for `make install` and the Debian package: the programs, their
# man pages, the desktop entry with its icons, the MIME types of model files and meshes, the thumbnailers that
# file managers run for previews, the AppStream metainfo, the bash completion, the sample models
# and the documents. Included after every
# program is defined.
include(GNUInstallDirs)

set(zel_programs zel zelsetup zel_make_model zelimport)
install(TARGETS ${zel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages: scdoc sources, rendered and compressed at build time (gzip -n: no name or time
# stamp, so the same sources give the same bytes).
find_program(ZEL_SCDOC scdoc)
if(NOT ZEL_SCDOC)
  message(FATAL_ERROR "scdoc renders the man pages: apt-get install scdoc")
endif()
set(man_outputs)
foreach(program ${zel_programs})
  set(source ${CMAKE_SOURCE_DIR}/packaging/man/${program}.1.scd)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "\"$0\" < \"$1\" > \"$2\"" ${ZEL_SCDOC} ${source} ${page}
    COMMAND gzip -9nkf ${page}
    DEPENDS ${source}
    COMMENT "Man page ${program}(1)"
    VERBATIM)
  list(APPEND man_outputs ${page}.gz)
endforeach()

# The Debian changelog, compressed as in every package's documents.
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(zel_documents ALL DEPENDS ${man_outputs} ${changelog}.gz)

install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${changelog}.gz packaging/copyright README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES packaging/zel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.zelviewer.zel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/zel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES packaging/zel.thumbnailer packaging/zel-model.thumbnailer
  DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
set(zel_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES packaging/icons/zel.svg DESTINATION ${zel_icons}/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/zel-${size}.png DESTINATION ${zel_icons}/${size}x${size}/apps
    RENAME zel.png)
endforeach()

# bash-completion loads a command's completion from the file of the command's name.
foreach(program ${zel_programs})
  install(FILES packaging/completion/zel.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# The model files, and a mesh to open directly or convert with zelimport.
file(GLOB zel_models CONFIGURE_DEPENDS models/*.zel models/*.obj)
install(FILES ${zel_models} DESTINATION ${CMAKE_INSTALL_DATADIR}/zel/models)

# Installed straight into a system (no DESTDIR, as `make install` does), the menus, file managers
# and icon themes learn of the new files at once; a package leaves this to its triggers.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(share "${CMAKE_INSTALL_PREFIX}/share")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    find_program(update_icons gtk-update-icon-cache)
    if(update_mime)
      execute_process(COMMAND ${update_mime} "${share}/mime")
    endif()
    if(update_desktop)
      execute_process(COMMAND ${update_desktop} -q "${share}/applications")
    endif()
    if(update_icons)
      execute_process(COMMAND ${update_icons} -q -t -f "${share}/icons/hicolor")
    endif()
  endif()
]])

if(ZEL_TESTS)
  # The file list of an install into a scratch folder.
  add_test(NAME install_tree
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/install_tree_test.sh ${CMAKE_BINARY_DIR}
      ${CMAKE_SOURCE_DIR} ${zel_programs})
  # The desktop entry, the metainfo, the MIME type and the man pages by their own validators.
  add_test(NAME packaging_files
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/validate_test.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/man ${PROJECT_VERSION})
  # Every option `--help` lists is in the man page and the bash completion; the completion's
  # answers for the options that take words.
  add_test(NAME options_documented
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/options_test.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/bin ${zel_programs})
  add_test(NAME bash_completion
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/completion_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(install_tree packaging_files options_documented bash_completion PROPERTIES
    SKIP_RETURN_CODE 77)
endif()
