#pragma once

#include <QList>
#include <QString>

class QColor;
class QDomElement;
class QFont;
class QFontMetrics;
class QImage;
class QPixmap;
class QSize;

// The Utils helpers of what the client shows: store texts, text fitted to
// fonts, the fonts, the icon font and pictures. They use Qt's GUI module, so
// they live above the client's core (common/utils.h).
namespace Utils {

// Store texts for display: counts, sizes, the server's small rich-text
// dialect and fitting text into lines. Every text that ends up in rich
// text is HTML-escaped; anchors are built only for allowed schemes.
QString transDownloadCount(qint64 count);
QString transAskForUpdateCount(qint64 count);
QString transSize(qint64 kilobytes);
QString transBSize(qint64 bytes);
QString getElidedText(const QString &text, int width, const QFont &font);
QString escapePlainTextToHtml(const QString &text);
QString escapeHtmlToPlainText(const QString &html);
QString escapeExternalLinkUrlText(const QString &text);
QString escapePlainText(const QString &text);
QString websiteLinkText(const QString &address, const QString &text);
// http, https and the client's own "wareloft://" links.
bool isAllowedLinkAddress(const QString &address);
// The input without line breaks, markup and quoting characters, at most
// 100 UTF-16 units, cut only between user-perceived characters, trimmed.
QString getSearchKeyWord(const QString &input);
// The fitting helpers below (and getElidedText) step by user-perceived
// character: a line or a cut never ends inside an emoji or between a letter
// and its accent. In getCurrentShowList each of CR and LF ends a line.
bool getCurrentShowList(const QString &text, const bool &expanded, const QFontMetrics &metrics,
                               const int &width, QList<QString> &lines, bool indentFirst, int indent,
                               int maxLines);
// Every line of getCurrentShowList(text, true, metrics, width, lines, false,
// 0, 0), and where each begins in `text`: a line break between two lines
// belongs to neither, so the next begins after it.
void getShowLinesWithStarts(const QString &text, const QFontMetrics &metrics, int width, QList<QString> &lines,
                            QList<qsizetype> &starts);
void getshowList(const QString &text, const bool &all, const QFontMetrics &metrics, const int &width,
                        QList<QString> &lines);
QString getlineFeedString(const QString &text);

// Fonts, the icon font and pictures (utils_pictures.cpp). GUI thread only,
// except initResources and getPixFromPath, which may run on any thread; the
// picture caches live as long as the process.
extern QString fontFamily;
extern QFont fontIcon;
// Makes the built-in fonts and icons of this library reachable
// (":/fonts/...", ":/icons/..."); the functions below call it themselves.
void initResources();
QFont getRegularFont();
QFont getMediumFont();
QFont getBoldFont();
void setTooltipFont();
// Registers the built-in icon font (and the text font where it is built
// in) and takes the icon font's first family into fontIcon.
void addFontIconFamilies();
QFont getFontIcon();
bool getPixFromPath(const QString &path, QImage &image);
bool getPixFromPathBuffer(const QString &path, QPixmap &pixmap);
// Rendered at the screen's device pixel ratio; 0 x 0 keeps the picture's own size.
QPixmap renderSVG(const QString &path, const QSize &size);
// Sets attribute on `element` and its descendants named `tag`; a non-empty
// id must match the starting element's "id" only.
void SetAttrRecur(QDomElement &element, const QString &tag, const QString &attribute,
                         const QString &value, const QString &id = QString());
// A monochrome SVG icon with every "path" (and "polygon") filled in
// colour, rendered like renderSVG; not cached.
QPixmap renderRecolouredSVG(const QString &path, const QSize &size, const QColor &colour);
// The primary screen's device pixel ratio, kept once a screen has answered;
// 1 while the application has no screen.
double getScreenResolution();

} // namespace Utils
