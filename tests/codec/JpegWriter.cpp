/*
 * Builds a baseline JPEG in memory with libjpeg. The picture size, the luma sampling factors and
 * the grey flag set its layout. Each pixel is computed from its position and component. The
 * compressed bytes are copied out of the library's buffer, which is then freed.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace decohub::test {

Bytes WriteJpeg(int width, int height, int lumaH, int lumaV, bool grey)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are chosen from in_color_space, so that field is set first. The defaults also
    // reset the sampling factors, so the caller's factors must be applied after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (!grey) {
        cinfo.comp_info[0].h_samp_factor = lumaH;
        cinfo.comp_info[0].v_samp_factor = lumaV;
        for (int c = 1; c < 3; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const int components = cinfo.input_components;
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[static_cast<size_t>(x) * components + c] =
                    static_cast<JSAMPLE>((x * (3 + c * 5) + y * (7 - c * 2) + ((x ^ y) & 15) * 9) & 255);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

} // namespace decohub::test
