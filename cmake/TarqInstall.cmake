# What `cmake --install` (and `make install`) puts in place: both programs,
# the man page with tarq87.1 as a link to it, the user manual with the
# licence and the changelog beside it, and the examples. The man page and the manual name the installed documentation
# folder; it is written in at install time, so that `--prefix` and
# DESTDIR given then count.
include(GNUInstallDirs)

install(TARGETS tarq tarq87 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(CODE "
  set(docdir \"${CMAKE_INSTALL_DOCDIR}\")
  set(man1dir \"${CMAKE_INSTALL_MANDIR}/man1\")
  foreach(dir docdir man1dir)
    if(NOT IS_ABSOLUTE \"\${\${dir}}\")
      set(\${dir} \"\${CMAKE_INSTALL_PREFIX}/\${\${dir}}\")
    endif()
  endforeach()
  # A folder of its own for each destination: installs may run at once.
  string(MD5 key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(stage \"${PROJECT_BINARY_DIR}/install-stage/\${key}\")
  file(MAKE_DIRECTORY \"\${stage}\")
  foreach(doc tarq.1 TARQ.DOC)
    # file(READ) gives CR LF line ends as LF: TARQ.DOC gets them back.
    file(READ \"${PROJECT_SOURCE_DIR}/\${doc}\" text)
    file(READ \"${PROJECT_SOURCE_DIR}/\${doc}\" hex HEX)
    string(REPLACE \"/usr/local/share/doc/tarq\" \"\${docdir}\" text \"\${text}\")
    string(FIND \"\${hex}\" 0d0a crlf)
    if(crlf GREATER_EQUAL 0)
      string(REPLACE \"\\n\" \"\\r\\n\" text \"\${text}\")
    endif()
    file(WRITE \"\${stage}/\${doc}\" \"\${text}\")
  endforeach()
  file(CREATE_LINK tarq.1 \"\${stage}/tarq87.1\" SYMBOLIC)
  file(INSTALL DESTINATION \"\${man1dir}\" TYPE FILE
       FILES \"\${stage}/tarq.1\" \"\${stage}/tarq87.1\")
  file(INSTALL DESTINATION \"\${docdir}\" TYPE FILE FILES \"\${stage}/TARQ.DOC\")
")
