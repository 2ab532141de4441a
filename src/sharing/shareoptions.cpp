/*
 * Maps each format to its pixel size; a value outside the enum counts as square.
 */
#include "sharing/shareoptions.h"

QSize cardSize(ShareFormat format) {
    switch (format) {
    case ShareFormat::landscape:
        return {1200, 675};
    case ShareFormat::square:
        return {1080, 1080};
    case ShareFormat::story:
        return {1080, 1920};
    }
    return {1080, 1080};
}
