/*
 * Loads the embedded font files into Qt's font database and turns the style names used by the
 * screens into real families and weights. The loading can begin early on a worker thread through
 * startRegistering(), and registerEmbedded() then collects its result, or does the loading itself
 * if none was started. Both go through one once-flag, so the files are added a single time. The
 * style table serves the substitutions, the name list and font() alike.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QResource>
#include <future>
#include <mutex>

namespace {
const char *const kFontFiles[] = {
    "Lato-Regular.ttf",        "Lato-Italic.ttf",         "Lato-Bold.ttf",
    "Lato-BoldItalic.ttf",     "Lato-Light.ttf",          "Lato-LightItalic.ttf",
    "Lato-Hairline.ttf",       "Lato-HairlineItalic.ttf", "Lato-Black.ttf",
    "Lato-BlackItalic.ttf",    "Roboto-Regular.ttf",      "Roboto-Bold.ttf",
    "fontawesome-webfont.ttf",
};

struct StyleFamily {
    const char *style;  // the name the screens use
    const char *family; // the family in the font file
    QFont::Weight weight;
};

// A style name may differ from its family, and two styles may share one: RobotoRegular and
// RobotoBold are both Roboto, told apart by weight.
const StyleFamily kStyleFamilies[] = {
    {"Lato", "Lato", QFont::Normal},
    {"LatoLight", "Lato Light", QFont::Normal},
    {"LatoHairline", "Lato Hairline", QFont::Normal},
    {"LatoBlack", "Lato Black", QFont::Normal},
    {"RobotoRegular", "Roboto", QFont::Normal},
    {"RobotoBold", "Roboto", QFont::Bold},
    {"FontAwesome", "FontAwesome", QFont::Normal},
};

// Adds the font files to the database; any thread.
QStringList addFontFiles() {
    QStringList families;
    for (const char *file : kFontFiles) {
        const QString path = QStringLiteral(":/fonts/") + QLatin1String(file);
        // Read in place from the executable, where the resource stays for the whole run: only
        // the parts of the font that are used are ever touched.
        const QResource resource(path);
        // fromRawData makes no copy, so it suits only data stored uncompressed; for a compressed
        // resource the bytes would not be a font, and loading by path lets Qt unpack it.
        const int id =
            resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
                ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                      reinterpret_cast<const char *>(resource.data()), resource.size()))
                : QFontDatabase::addApplicationFont(path);
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

std::once_flag s_started;
std::future<QStringList> s_adding;
} // namespace

void Fonts::startRegistering() {
    std::call_once(s_started, [] { s_adding = std::async(std::launch::async, addFontFiles); });
}

QStringList Fonts::registerEmbedded() {
    static const QStringList registered = [] {
        // The empty call claims the flag, so a later startRegistering() does nothing. If one is
        // running on another thread, this waits until s_adding is assigned, which makes the
        // valid() check below reliable.
        std::call_once(s_started, [] {});
        const QStringList families = s_adding.valid() ? s_adding.get() : addFontFiles();
        // The substitution table is not guarded: set on this thread.
        for (const StyleFamily &entry : kStyleFamilies) {
            const QString style = QLatin1String(entry.style);
            // Names equal to their family, such as Lato, need no substitution.
            if (style != QLatin1String(entry.family))
                QFont::insertSubstitution(style, QLatin1String(entry.family));
        }
        return families;
    }();
    return registered;
}

QStringList Fonts::styleFamilies() {
    QStringList names;
    for (const StyleFamily &entry : kStyleFamilies)
        names.append(QLatin1String(entry.style));
    return names;
}

QFont Fonts::font(const QString &styleFamily) {
    for (const StyleFamily &entry : kStyleFamilies) {
        if (styleFamily == QLatin1String(entry.style)) {
            QFont f(QLatin1String(entry.family));
            // A substitution carries only a family name, so the weight is set here: RobotoBold
            // gives Roboto with QFont::Bold.
            f.setWeight(entry.weight);
            return f;
        }
    }
    return QFont();
}
