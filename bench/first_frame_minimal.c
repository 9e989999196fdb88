/* The start-up reference for the host's first frame: the least a program
 * does to put a few lines of text into a PNG of the host's screen size
 * (390 x 844 points at scale 3). Plain fontconfig, Pango and Cairo, no
 * configuration of its own. bench/first-frame-ratio.sh runs it beside the
 * host and prints the ratios.
 *
 *     first_frame_minimal out.png */
#include <pango/pangocairo.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    const int scale = 3;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 390 * scale, 844 * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    static const char* const lines[] = {"QEVKit", "Example host", "Start the journey", "Configuration: default",
                                        "Language: English"};
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans 17");
    pango_layout_set_font_description(layout, font);
    cairo_set_source_rgb(cr, 0.1, 0.12, 0.16);
    for (int i = 0; i < (int)(sizeof lines / sizeof lines[0]); ++i) {
        pango_layout_set_text(layout, lines[i], -1);
        cairo_move_to(cr, 20, 80 + 40 * i);
        pango_cairo_show_layout(cr, layout);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? 0 : 1;
}
