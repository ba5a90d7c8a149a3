#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The embedded font faces: Lato (regular, italic, bold, bold italic), LatoLight, LatoHairline
// and LatoBlack (regular, italic), RobotoRegular, RobotoBold and the FontAwesome icon font.
// The style names are what the screens use as font families; each maps to the face's own
// family in the font files.
class Fonts {
public:
    // Adds every embedded face to the font database and makes the style names resolve to
    // them. Call once the application object exists; later calls change nothing. Gives the
    // families that the font files registered.
    static QStringList registerEmbedded();
    // Starts adding the font files on a thread of its own (the font database is thread-safe), so
    // that the start can go on meanwhile; registerEmbedded() then waits for it. Call once the
    // application object exists; later calls change nothing.
    static void startRegistering();

    // The style family names the screens may use.
    static QStringList styleFamilies();
    // The font for a style family name (e.g. "RobotoBold" is Roboto in bold); an unknown name
    // gives the application's default font.
    static QFont font(const QString &styleFamily);
};
