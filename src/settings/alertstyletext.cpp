/*
 * Gives each alert style its fixed label and description as string literals, which stay valid for
 * the whole run; a value outside the enum gets two empty texts.
 */
#include "settings/alertstyletext.h"

AlertStyleText alertStyleText(AlertStyle style) {
    switch (style) {
    case AlertStyle::island:
        return {"Island at the top of the screen",
                "The animated card at the top of the screen. Nothing is left in the notification list."};
    case AlertStyle::notification:
        return {"Notification", "A regular desktop notification, kept in the notification list."};
    case AlertStyle::both:
        return {"Island and notification",
                "The card at the top of the screen, plus a notification kept in the notification list."};
    }
    return {"", ""};
}
