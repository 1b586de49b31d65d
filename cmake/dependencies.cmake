# The libraries the build needs, in the versions the code really uses, with a
# message that says what to install when one is missing or too old.

# qt_standard_project_setup() and the Qt 6 APIs used here need Qt 6.3.
set(TAVRENEL_QT_MINIMUM 6.3)
find_package(Qt6 ${TAVRENEL_QT_MINIMUM} COMPONENTS Core Gui Widgets)
if(NOT Qt6_FOUND OR NOT Qt6Widgets_FOUND)
    message(FATAL_ERROR
        "Tavrenel Edit needs Qt ${TAVRENEL_QT_MINIMUM} or newer with Core, Gui and Widgets "
        "(found: ${Qt6_VERSION}). On Debian: apt-get install qt6-base-dev, or run "
        "tools/install-deps.sh; elsewhere point CMAKE_PREFIX_PATH at a Qt installation.")
endif()

# lupdate and lrelease for the editor's translations.
find_package(Qt6 ${TAVRENEL_QT_MINIMUM} COMPONENTS LinguistTools)
if(NOT Qt6LinguistTools_FOUND)
    message(FATAL_ERROR
        "Tavrenel Edit needs Qt's translation tools (lupdate, lrelease). On Debian: apt-get "
        "install qt6-tools-dev qt6-l10n-tools, or run tools/install-deps.sh.")
endif()

# The decoder crops scanlines (jpeg_crop_scanline) and the tests rely on
# libjpeg-turbo's exact output: the IJG library or another libjpeg will not do.
find_package(JPEG)
if(NOT JPEG_FOUND)
    message(FATAL_ERROR
        "Tavrenel Edit needs libjpeg-turbo 1.5 or newer. On Debian: apt-get install "
        "libjpeg62-turbo-dev, or run tools/install-deps.sh.")
endif()
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_INCLUDES ${JPEG_INCLUDE_DIRS})
set(CMAKE_REQUIRED_LIBRARIES ${JPEG_LIBRARIES})
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdio>
extern "C" {
#include <jpeglib.h>
}
#ifndef LIBJPEG_TURBO_VERSION
#error not libjpeg-turbo
#endif
int main()
{
    struct jpeg_decompress_struct cinfo;
    JDIMENSION x = 0, width = 0;
    jpeg_crop_scanline(&cinfo, &x, &width);
    return 0;
}]] TAVRENEL_HAVE_LIBJPEG_TURBO)
cmake_pop_check_state()
if(NOT TAVRENEL_HAVE_LIBJPEG_TURBO)
    message(FATAL_ERROR
        "The JPEG library found (${JPEG_LIBRARIES}, version ${JPEG_VERSION}) is not "
        "libjpeg-turbo 1.5 or newer: jpeg_crop_scanline is missing. On Debian: apt-get install "
        "libjpeg62-turbo-dev, or run tools/install-deps.sh.")
endif()

# HEIF through libheif 1.15 (the HEVC decoder comes with it on Debian 12): a
# whole top-level picture at a time; the tiles of a grid are handed to it one
# by one.
find_package(PkgConfig)
if(PkgConfig_FOUND)
    pkg_check_modules(HEIF IMPORTED_TARGET libheif>=1.15)
endif()
if(NOT HEIF_FOUND)
    message(FATAL_ERROR
        "Tavrenel Edit needs libheif 1.15 or newer (found through pkg-config). On Debian: "
        "apt-get install libheif-dev pkg-config, or run tools/install-deps.sh.")
endif()

# The readers of the other picture formats, at the versions whose interfaces
# they use (Debian 12 has all of them): libpng 1.6's row and pass interface,
# giflib 5.1's DGifOpen with an error code, libtiff 4.5's open options
# (allocation cap, per-handle error handlers), libwebp 1.0's incremental
# decoder with cropping.
find_package(PNG 1.6)
find_package(GIF 5.1)
find_package(TIFF 4.5)
find_package(PkgConfig)
if(PkgConfig_FOUND)
    pkg_check_modules(WEBP IMPORTED_TARGET libwebp>=1.0)
    # The test pictures put colour profiles into WebP files with the
    # library's muxer, which comes with libwebp-dev.
    pkg_check_modules(WEBPMUX IMPORTED_TARGET libwebpmux>=1.0)
    # Little CMS 2.9 and newer: the colour profiles pictures carry, turned
    # into sRGB when the user asks for it.
    pkg_check_modules(LCMS2 IMPORTED_TARGET lcms2>=2.9)
endif()
if(NOT PNG_FOUND OR NOT GIF_FOUND OR NOT TIFF_FOUND OR NOT WEBP_FOUND OR NOT LCMS2_FOUND)
    message(FATAL_ERROR
        "Tavrenel Edit needs libpng 1.6, giflib 5.1, libtiff 4.5, libwebp 1.0 and lcms2 2.9 or "
        "newer (libwebp and lcms2 found through pkg-config). On Debian: apt-get install "
        "libpng-dev libgif-dev libtiff-dev libwebp-dev liblcms2-dev pkg-config, or run "
        "tools/install-deps.sh.")
endif()

# AVIF and JPEG XL, whose libraries decode whole pictures from memory:
# libavif 0.11's decoder with its pixel-count limit and its rotation and
# mirror properties, libjxl 0.7's event decoder with an output callback.
pkg_check_modules(AVIF IMPORTED_TARGET libavif>=0.11)
pkg_check_modules(JXL IMPORTED_TARGET libjxl>=0.7)
if(NOT AVIF_FOUND OR NOT JXL_FOUND)
    message(FATAL_ERROR
        "Tavrenel Edit needs libavif 0.11 and libjxl 0.7 or newer (found through pkg-config). "
        "On Debian: apt-get install libavif-dev libjxl-dev, or run tools/install-deps.sh.")
endif()
