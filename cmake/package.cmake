# The Debian package, built by CPack from the install rules: `make deb` (a Release build in
# build-deb/, with Debian's hardening flags) writes build-deb/zel_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zel developers")
set(CPACK_PACKAGE_CONTACT "zel developers <zel@zelviewer.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of 3D wireframe models on a virtual DOS PC")
# Lines of at most 80 columns, as Debian's tools show them.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "zel shows wireframe models the way a DOS PC of the 1980s drew them, on a"
  "small virtual PC of its own with the EGA, CGA and Hercules graphics modes."
  "Pick the adapter, the projection and the model on a text-mode options"
  "screen, then turn the model with the mouse."
  ""
  "The viewer opens meshes (OBJ, STL, PLY, OFF, glTF and the other formats"
  "assimp reads) as well as its own model files."
  ""
  "The package holds the viewer, zelsetup (which sets the adapter the viewer"
  "starts with), zelimport (which converts a mesh into a zel model file, drawn"
  "as a clean wireframe within the viewer's limits), zel_make_model (a globe"
  "as large as the viewer takes) and sample models in /usr/share/zel/models.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages from dpkg-shlibdeps; the console fonts are read as files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-setup-linux)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
