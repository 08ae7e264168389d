/*
 * A frame that paints a rounded outline around one CommentEditText. Text, limit, placeholder,
 * height and scroll settings go straight to the edit, which holds that state, and its signals are
 * passed on. Only the look belongs to the frame: the margins live in the layout, while radius and
 * border width are read at each paint.
 */
#include "controls/bordercommentedittext.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

BorderCommentEditText::BorderCommentEditText(QWidget *parent)
    : QWidget(parent)
    , m_edit(new CommentEditText(this))
    , m_layout(new QHBoxLayout(this))
{
    // Focus given to the frame lands in the edit.
    setFocusProxy(m_edit);
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_edit);
    connect(m_edit, &CommentEditText::textLengthState, this, &BorderCommentEditText::textLengthState);
    connect(m_edit, &QTextEdit::textChanged, this, &BorderCommentEditText::sig_valueChanged);
}

BorderCommentEditText::~BorderCommentEditText() = default;

QString BorderCommentEditText::getText() const
{
    return m_edit->toPlainText();
}

void BorderCommentEditText::setText(const QString &text)
{
    // The edit cuts a text over the maximum and emits textLengthState before it replaces the
    // content, so a slot on that signal that calls getText() still reads the old text.
    m_edit->setText(text);
}

void BorderCommentEditText::clearContent()
{
    // The edit's change handler puts the fixed line height back after a clear and, outside the
    // SingleLine mode, returns to the origin height.
    m_edit->clear();
    m_edit->document()->clear();
}

int BorderCommentEditText::getMaxLength() const
{
    return m_edit->getMaxLength();
}

void BorderCommentEditText::setMaxLength(int length)
{
    // A lower maximum leaves the present text alone; the cut comes with the next change of the
    // text.
    m_edit->setMaxLength(length);
}

QString BorderCommentEditText::getStrPlaceholderText() const
{
    return m_edit->getStrPlaceholderText();
}

void BorderCommentEditText::setStrPlaceholderText(const QString &text)
{
    m_edit->setStrPlaceholderText(text);
}

void BorderCommentEditText::setOriginHeight(int height)
{
    m_edit->setOriginHeight(height);
}

void BorderCommentEditText::setNMaxTxtEditHeight(int height)
{
    // Counts only in the LimitedHeight mode, from the next text change or resize on.
    m_edit->setNMaxTxtEditHeight(height);
}

CommentEditText::EMScrollModel BorderCommentEditText::getEmScrollModel() const
{
    return m_edit->getEmScrollModel();
}

void BorderCommentEditText::setEmScrollModel(const CommentEditText::EMScrollModel &mode)
{
    m_edit->setEmScrollModel(mode);
}

CommentEditText *BorderCommentEditText::textEdit() const
{
    return m_edit;
}

void BorderCommentEditText::setBorderContentsMargins(const QMargins &margins)
{
    m_layout->setContentsMargins(margins);
}

void BorderCommentEditText::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void BorderCommentEditText::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

QSize BorderCommentEditText::sizeHint() const
{
    // The layout's hint already holds the layout's own margins; the widget's margins and the
    // stroke on both sides come on top. With the first settings and no widget margins, an edit
    // asking for 200 by 40 gives 216 by 48 here and 218 by 50 as the result.
    const QSize inner = m_layout->sizeHint();
    const QMargins margins = contentsMargins();
    return QSize(qRound(inner.width() + margins.left() + margins.right() + 2 * m_borderWidth),
                 qRound(inner.height() + margins.top() + margins.bottom() + 2 * m_borderWidth));
}

void BorderCommentEditText::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.15 * 255)), m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);

    // Inset by half the pen so that the whole stroke stays inside.
    const QRect area = contentsRect();
    const qreal half = m_borderWidth / 2;
    const qreal left = area.x() + half;
    const qreal top = area.y() + half;
    // Built from x plus width because QRect::right() is one less than the true edge. An area 100
    // wide with a border of 1 gives 0.5 and 99.5.
    const qreal right = area.x() + area.width() - half;
    const qreal bottom = area.y() + area.height() - half;
    const qreal r = m_radius;
    const qreal d = 2 * r;
    QPainterPath path;
    path.moveTo(left + r, top);
    // Angles count anticlockwise from three o'clock, and so does the path: it goes down the left
    // side, along the bottom and up the right. Each arc starts where the line before it ends, and
    // closing the path draws the top edge.
    path.arcTo(QRectF(left, top, d, d), 90, 90);
    path.lineTo(left, bottom - r);
    path.arcTo(QRectF(left, bottom - d, d, d), 180, 90);
    path.lineTo(right - r, bottom);
    path.arcTo(QRectF(right - d, bottom - d, d, d), 270, 90);
    path.lineTo(right, top + r);
    path.arcTo(QRectF(right - d, top, d, d), 0, 90);
    path.closeSubpath();
    painter.drawPath(path);
    painter.end();

    QWidget::paintEvent(event);
}
