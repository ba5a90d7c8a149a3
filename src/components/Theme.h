#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The console's one palette, in a light and a dark set. Every screen, row and panel takes its
// colours from here, so a text never sits on a colour of the other set. The pairs below keep
// the contrast that small text needs (4.5:1) on the grounds they are meant for.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the application object")
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceAlt READ surfaceAlt NOTIFY changed)
    Q_PROPERTY(QColor selected READ selected NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor accentFill READ accentFill NOTIFY changed)
    Q_PROPERTY(QColor onAccentFill READ onAccentFill NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QColor badge READ badge NOTIFY changed)
    Q_PROPERTY(QColor onBadge READ onBadge NOTIFY changed)
    Q_PROPERTY(QColor rowButton READ rowButton NOTIFY changed)
    Q_PROPERTY(QColor rowButtonAlt READ rowButtonAlt NOTIFY changed)
    Q_PROPERTY(QColor onRowButton READ onRowButton NOTIFY changed)
    Q_PROPERTY(QColor visitorBubble READ visitorBubble NOTIFY changed)
    Q_PROPERTY(QColor ownBubble READ ownBubble NOTIFY changed)
    Q_PROPERTY(QColor otherBubble READ otherBubble NOTIFY changed)
    Q_PROPERTY(QColor chip READ chip NOTIFY changed)
    Q_PROPERTY(QColor onAvatar READ onAvatar NOTIFY changed)
    Q_PROPERTY(QColor splash READ splash CONSTANT)
    // Text sizes in pixels, all from the platform's font (see fontSize()).
    Q_PROPERTY(int fontSize READ fontSize NOTIFY fontChanged)
    Q_PROPERTY(int smallFontSize READ smallFontSize NOTIFY fontChanged)
    Q_PROPERTY(int captionFontSize READ captionFontSize NOTIFY fontChanged)
    Q_PROPERTY(int titleFontSize READ titleFontSize NOTIFY fontChanged)
    Q_PROPERTY(int headingFontSize READ headingFontSize NOTIFY fontChanged)

public:
    explicit Theme(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor window() const { return pick("#FAFAFA", "#303030"); }
    QColor surface() const { return pick("#FFFFFF", "#353535"); }
    QColor surfaceAlt() const { return pick("#F1F4F5", "#3C3C3C"); }
    QColor selected() const { return pick("#C8E8E4", "#1F5650"); }
    QColor divider() const { return pick("#D5DCE0", "#4F4F4F"); }
    QColor text() const { return pick("#1B2025", "#F1F1F1"); }
    QColor secondaryText() const { return pick("#4E5A64", "#C4C9CC"); }
    QColor placeholderText() const { return pick("#5B6872", "#B0B7BB"); }
    QColor accent() const { return pick("#00796B", "#80CBC4"); }
    QColor accentText() const { return pick("#00695C", "#80CBC4"); }
    QColor onAccent() const { return pick("#FFFFFF", "#0B1F1C"); }
    // A fill that white text reads on, in both sets (highlighted buttons).
    QColor accentFill() const { return QColor(0x00, 0x79, 0x6B); }
    QColor onAccentFill() const { return QColor(Qt::white); }
    QColor primary() const { return pick("#455A64", "#263238"); }
    QColor onPrimary() const { return QColor(Qt::white); }
    QColor errorText() const { return pick("#B71C1C", "#FF8A80"); }
    QColor badge() const { return pick("#C62828", "#FF8A80"); }
    QColor onBadge() const { return pick("#FFFFFF", "#2B0A0A"); }
    QColor rowButton() const { return pick("#00796B", "#80CBC4"); }
    QColor rowButtonAlt() const { return pick("#455A64", "#B0BEC5"); }
    QColor onRowButton() const { return pick("#FFFFFF", "#101417"); }
    QColor visitorBubble() const { return pick("#E6EBEE", "#454B50"); }
    QColor ownBubble() const { return pick("#CDEDE8", "#1F5650"); }
    QColor otherBubble() const { return pick("#FFF4DC", "#4A4130"); }
    QColor chip() const { return pick("#E3E8EB", "#4A5055"); }
    QColor splash() const { return QColor(0x26, 0x32, 0x38); }

    // A visitor state's chip ground (the same wherever a state shows), by the state's text key
    // (VISITOR_TRACKING_STATE_...); the chip's text is `text`.
    // `dark` is the set to use (pass `dark` itself, so a binding follows a change of set).
    Q_INVOKABLE QColor stateChip(const QString &stateKey, bool dark) const;
    // An initial-letter avatar's ground, the same for a name every time.
    Q_INVOKABLE QColor avatar(const QString &name, bool dark) const;
    QColor onAvatar() const { return pick("#FFFFFF", "#101417"); }

    // The body text's size: the platform's font (the desktop's or phone's chosen size), never
    // under Material's body size, which the touch layout is drawn for. The other sizes are
    // fixed proportions of it, so every text grows with the platform's.
    int fontSize() const { return m_fontSize; }
    int smallFontSize() const { return scaled(0.8); }
    int captionFontSize() const { return scaled(0.86); }
    int titleFontSize() const { return scaled(1.3); }
    int headingFontSize() const { return scaled(1.6); }
    // The body size for `font` (points taken at the screen's logical density).
    static int fontSizeFor(const QFont &font);

    // WCAG contrast ratio of two opaque colours (1 to 21).
    static double contrast(const QColor &a, const QColor &b);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void changed();
    void fontChanged();

private:
    QColor pick(const char *light, const char *dark) const { return pick(m_dark, light, dark); }
    static QColor pick(bool inDark, const char *light, const char *dark) {
        return QColor(QLatin1String(inDark ? dark : light));
    }

    int scaled(double factor) const { return qRound(m_fontSize * factor); }
    void followFont(const QFont &font);

    bool m_dark = false;
    int m_fontSize = 14;
};
