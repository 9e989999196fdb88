// Draws SVG documents with librsvg onto Cairo's SVG surface, which writes
// every fill as a path in device units: a document holding one <text> comes
// out as the outlines librsvg fills for it at that scale. scripts/make-assets
// builds and runs it to keep the catalogue's lettering as outlines.
//
//   outline-lettering FONT_DIR SCALE IN.svg OUT.svg [IN.svg OUT.svg ...]
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <stdio.h>
#include <stdlib.h>

static int draw(const char* in, const char* out, double scale) {
    GError* error = NULL;
    RsvgHandle* handle = rsvg_handle_new_from_file(in, &error);
    double width = 0, height = 0;
    if (!handle || !rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        fprintf(stderr, "outline-lettering: %s: %s\n", in, error ? error->message : "no absolute size");
        if (handle) g_object_unref(handle);
        return 0;
    }
    cairo_surface_t* surface = cairo_svg_surface_create(out, width * scale, height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const RsvgRectangle viewport = {0, 0, width, height};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (!drawn || status != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "outline-lettering: %s: %s\n", in, error ? error->message : cairo_status_to_string(status));
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 != 1) {
        fprintf(stderr, "usage: outline-lettering FONT_DIR SCALE IN.svg OUT.svg [IN.svg OUT.svg ...]\n");
        return 2;
    }
    // The module's faces, found as the module finds them (its own files
    // before the system's).
    if (!FcConfigAppFontAddDir(NULL, (const FcChar8*)argv[1])) {
        fprintf(stderr, "outline-lettering: no fonts in %s\n", argv[1]);
        return 1;
    }
    const double scale = atof(argv[2]);
    if (!(scale > 0)) {
        fprintf(stderr, "outline-lettering: scale must be positive, not %s\n", argv[2]);
        return 2;
    }
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!draw(argv[i], argv[i + 1], scale)) return 1;
    }
    return 0;
}
