/* zorvik-test-window-gtk: the GTK 3 test window of the desktop tests.
 * Its options and standard-input commands are described in README.md beside this file. */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* const default_title = "Zorvik Test Window GTK";
static const char* const default_class = "ZorvikTestWindowGtk";
static const char* const default_text
    = "First line of the test window\nSecond line with the token ZORVIK-TEST-TEXT\nThird line";
static const char* const usage
    = "usage: zorvik-test-window-gtk [--title T] [--text T] [--class C] [--menus N] [--editable]\n";

/* An editor's menus: what each of the menu bar's menus holds, all closed. */
enum { menu_items = 30, submenu_items = 12 };

typedef struct {
    GtkWidget* window;
    GtkWidget* edit;
    GtkWidget* password;
    GtkWidget* text;
    GtkTextBuffer* buffer;
    gboolean announced;
} TestWindow;

static void reply(const char* line)
{
    printf("%s\n", line);
    fflush(stdout);
}

/* "\n" (backslash, n) stands for a line feed. */
static char* unescape(const char* text)
{
    char* result = g_malloc(strlen(text) + 1);
    char* out = result;
    for (const char* in = text; *in; ++in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
    return result;
}

static void name_accessible(GtkWidget* widget, const char* name)
{
    atk_object_set_name(gtk_widget_get_accessible(widget), name);
}

/* A menu bar of `count` menus ("Menu 1" …), each with `menu_items` items with a
 * tooltip and one submenu of `submenu_items` items, as an editor's menus are:
 * mapped only while open, so none of their items shows on screen at first. */
static GtkWidget* menu_bar(int count)
{
    GtkWidget* bar = gtk_menu_bar_new();
    for (int menu = 1; menu <= count; ++menu) {
        char* title = g_strdup_printf("Menu %d", menu);
        GtkWidget* top = gtk_menu_item_new_with_label(title);
        g_free(title);
        GtkWidget* items = gtk_menu_new();
        for (int item = 1; item <= menu_items; ++item) {
            char* label = g_strdup_printf("Closed menu item %d.%d", menu, item);
            char* tooltip = g_strdup_printf("Closed menu tooltip %d.%d: what this command does", menu, item);
            GtkWidget* entry = gtk_menu_item_new_with_label(label);
            gtk_widget_set_tooltip_text(entry, tooltip);
            gtk_menu_shell_append(GTK_MENU_SHELL(items), entry);
            g_free(label);
            g_free(tooltip);
        }
        char* kind = g_strdup_printf("Closed submenu %d", menu);
        GtkWidget* more = gtk_menu_item_new_with_label(kind);
        g_free(kind);
        GtkWidget* nested = gtk_menu_new();
        for (int item = 1; item <= submenu_items; ++item) {
            char* label = g_strdup_printf("Closed submenu item %d.%d", menu, item);
            gtk_menu_shell_append(GTK_MENU_SHELL(nested), gtk_menu_item_new_with_label(label));
            g_free(label);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(more), nested);
        gtk_menu_shell_append(GTK_MENU_SHELL(items), more);
        /* Shown (as a program's menus are), though not mapped until opened. */
        gtk_widget_show_all(nested);
        gtk_widget_show_all(items);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), items);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    return bar;
}

static gboolean announce_ready(gpointer data)
{
    TestWindow* window = data;
    gdk_display_sync(gtk_widget_get_display(window->window));
    reply("ready");
    return G_SOURCE_REMOVE;
}

/* The first frame drawn means the window is mapped and shows its content. */
static gboolean on_draw(GtkWidget* widget, cairo_t* cairo, gpointer data)
{
    (void)widget;
    (void)cairo;
    TestWindow* window = data;
    if (!window->announced) {
        window->announced = TRUE;
        g_idle_add(announce_ready, window);
    }
    return FALSE;
}

static void run(TestWindow* window, const char* line)
{
    const char* space = strchr(line, ' ');
    char* command = space ? g_strndup(line, (gsize)(space - line)) : g_strdup(line);
    const char* argument = space ? space + 1 : "";
    if (strcmp(command, "title") == 0) {
        gtk_window_set_title(GTK_WINDOW(window->window), argument);
    } else if (strcmp(command, "text") == 0) {
        char* text = unescape(argument);
        gtk_text_buffer_set_text(window->buffer, text, -1);
        g_free(text);
    } else if (strcmp(command, "append") == 0) {
        char* text = unescape(argument);
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(window->buffer, &end);
        if (gtk_text_buffer_get_char_count(window->buffer) > 0)
            gtk_text_buffer_insert(window->buffer, &end, "\n", -1);
        gtk_text_buffer_insert(window->buffer, &end, text, -1);
        g_free(text);
    } else if (strcmp(command, "focus") == 0) {
        GtkWidget* target = strcmp(argument, "edit") == 0 ? window->edit
            : strcmp(argument, "password") == 0           ? window->password
            : strcmp(argument, "text") == 0               ? window->text
                                                          : NULL;
        if (!target) {
            reply("error unknown part");
            g_free(command);
            return;
        }
        gtk_window_present(GTK_WINDOW(window->window));
        gtk_widget_grab_focus(target);
    } else if (strcmp(command, "unfocus") == 0) {
        /* The window stays active, nothing in it has the focus. */
        gtk_window_set_focus(GTK_WINDOW(window->window), NULL);
    } else if (strcmp(command, "quit") == 0) {
        reply("ok");
        g_free(command);
        gtk_main_quit();
        return;
    } else {
        reply("error unknown command");
        g_free(command);
        return;
    }
    g_free(command);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gdk_display_sync(gtk_widget_get_display(window->window));
    reply("ok");
}

static gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer data)
{
    (void)condition;
    TestWindow* window = data;
    char* line = NULL;
    gsize length = 0;
    GIOStatus status = g_io_channel_read_line(channel, &line, &length, NULL, NULL);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        g_free(line);
        gtk_main_quit();
        return FALSE;
    }
    if (status == G_IO_STATUS_NORMAL && line) {
        g_strchomp(line);
        run(window, line);
    }
    g_free(line);
    return TRUE;
}

int main(int argc, char** argv)
{
    const char* title = default_title;
    char* text = unescape(default_text);
    const char* window_class = default_class;
    int menus = 0;
    gboolean editable = FALSE;
    for (int index = 1; index < argc; ++index) {
        if (strcmp(argv[index], "--editable") == 0) {
            editable = TRUE;
            continue;
        }
        if (index + 1 >= argc) {
            fprintf(stderr, "%s", usage);
            return 2;
        }
        const char* value = argv[++index];
        if (strcmp(argv[index - 1], "--title") == 0) {
            title = value;
        } else if (strcmp(argv[index - 1], "--text") == 0) {
            g_free(text);
            text = unescape(value);
        } else if (strcmp(argv[index - 1], "--class") == 0) {
            window_class = value;
        } else if (strcmp(argv[index - 1], "--menus") == 0) {
            menus = atoi(value);
        } else {
            fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    /* WM_CLASS: the instance from the program name, the class from the program class. */
    char* instance = g_ascii_strdown(window_class, -1);
    g_set_prgname(instance);
    /* X11 unless the caller asks for another back end (GDK_BACKEND=wayland). */
    if (!g_getenv("GDK_BACKEND"))
        gdk_set_allowed_backends("x11");
    int gtk_argc = 1;
    gtk_init(&gtk_argc, &argv);
    gdk_set_program_class(window_class);

    TestWindow window = { 0 };
    window.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window.window), title);
    gtk_window_set_default_size(GTK_WINDOW(window.window), 640, 480);
    g_signal_connect(window.window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    g_signal_connect_after(window.window, "draw", G_CALLBACK(on_draw), &window);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    window.edit = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(window.edit), "Plain line edit");
    name_accessible(window.edit, "edit");
    window.password = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(window.password), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(window.password), GTK_INPUT_PURPOSE_PASSWORD);
    gtk_entry_set_text(GTK_ENTRY(window.password), "hunter2-zorvik-secret");
    name_accessible(window.password, "password");
    window.text = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(window.text), editable);
    window.buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(window.text));
    gtk_text_buffer_set_text(window.buffer, text, -1);
    name_accessible(window.text, "text");
    if (menus > 0)
        gtk_box_pack_start(GTK_BOX(box), menu_bar(menus), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), window.edit, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), window.password, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), window.text, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window.window), box);
    gtk_widget_show_all(window.window);
    gtk_widget_grab_focus(window.edit);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_input, &window);

    gtk_main();
    g_io_channel_unref(input);
    g_free(instance);
    g_free(text);
    return 0;
}
