// Draws SVG documents with librsvg onto Cairo's SVG surface, which writes
// every fill as a path in device units: a document holding one <text> comes
// out as the outlines librsvg fills for it at that scale. scripts/make-assets
// builds and runs it to keep the catalogue's lettering as outlines, and to
// check that each picture so written draws the same pixels as before.
//
//   outline-lettering FONT_DIR SCALE IN.svg OUT.svg [IN.svg OUT.svg ...]
//   outline-lettering FONT_DIR SCALE --same A.svg B.svg [A.svg B.svg ...]
//       (exit status 1, naming them, when a pair draws different pixels)
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static RsvgHandle* load(const char* path, double* width, double* height) {
    GError* error = NULL;
    RsvgHandle* handle = rsvg_handle_new_from_file(path, &error);
    if (handle && rsvg_handle_get_intrinsic_size_in_pixels(handle, width, height)) return handle;
    fprintf(stderr, "outline-lettering: %s: %s\n", path, error ? error->message : "no absolute size");
    if (error) g_error_free(error);
    if (handle) g_object_unref(handle);
    return NULL;
}

static int render(RsvgHandle* handle, cairo_surface_t* surface, double width, double height, double scale,
                  const char* path) {
    GError* error = NULL;
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const RsvgRectangle viewport = {0, 0, width, height};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "outline-lettering: %s: %s\n", path,
                error ? error->message : cairo_status_to_string(cairo_surface_status(surface)));
        if (error) g_error_free(error);
        return 0;
    }
    return 1;
}

static int outline(const char* in, const char* out, double scale) {
    double width = 0, height = 0;
    RsvgHandle* handle = load(in, &width, &height);
    if (!handle) return 0;
    cairo_surface_t* surface = cairo_svg_surface_create(out, width * scale, height * scale);
    int ok = render(handle, surface, width, height, scale, in);
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

// The document's pixels as the module decodes it: whole pixels covering its
// size at `scale`.
static cairo_surface_t* pixels(const char* path, double scale) {
    double width = 0, height = 0;
    RsvgHandle* handle = load(path, &width, &height);
    if (!handle) return NULL;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)ceil(width * scale - 1e-9),
                                                          (int)ceil(height * scale - 1e-9));
    if (!render(handle, surface, width, height, scale, path)) {
        cairo_surface_destroy(surface);
        surface = NULL;
    }
    g_object_unref(handle);
    return surface;
}

static int same(const char* a, const char* b, double scale) {
    cairo_surface_t* pa = pixels(a, scale);
    cairo_surface_t* pb = pixels(b, scale);
    int equal = pa && pb && cairo_image_surface_get_width(pa) == cairo_image_surface_get_width(pb) &&
                cairo_image_surface_get_height(pa) == cairo_image_surface_get_height(pb);
    if (equal) {
        const size_t bytes = (size_t)cairo_image_surface_get_stride(pa) * cairo_image_surface_get_height(pa);
        equal = memcmp(cairo_image_surface_get_data(pa), cairo_image_surface_get_data(pb), bytes) == 0;
    }
    if (pa) cairo_surface_destroy(pa);
    if (pb) cairo_surface_destroy(pb);
    if (!equal) fprintf(stderr, "outline-lettering: %s and %s draw different pixels\n", a, b);
    return equal;
}

int main(int argc, char** argv) {
    const int compare = argc > 3 && strcmp(argv[3], "--same") == 0;
    const int first = compare ? 4 : 3;
    if (argc < first + 2 || (argc - first) % 2 != 0) {
        fprintf(stderr,
                "usage: outline-lettering FONT_DIR SCALE IN.svg OUT.svg [IN.svg OUT.svg ...]\n"
                "       outline-lettering FONT_DIR SCALE --same A.svg B.svg [A.svg B.svg ...]\n");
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
    int ok = 1;
    for (int i = first; i + 1 < argc; i += 2) {
        if (compare) {
            ok = same(argv[i], argv[i + 1], scale) && ok;
        } else if (!outline(argv[i], argv[i + 1], scale)) {
            return 1;
        }
    }
    return ok ? 0 : 1;
}
