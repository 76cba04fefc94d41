#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

namespace platform::data {
class DataSet;
}

class ReportBand;

// One printable of a report layout: a fixed label, the text of a data field, a picture, a
// horizontal line or a system value (date and time, page number). Report layouts of this
// system are drawn in screen pixels (96 per inch, so a 718-pixel band is the 190 mm between
// the margins of a portrait A4 sheet); the band turns them into millimetres when the report
// is printed. A printable belongs to its band and goes with it.
class ReportPrintable : public QObject {
    Q_OBJECT
public:
    enum class Kind { Label, DataText, Image, Shape, SystemData };
    // A printable aligned to the band keeps to that edge of the band whatever its width.
    enum class BandAlignment { None, Left, Right };
    enum class SystemValue { DateTime, PageNumber };

    ReportPrintable(Kind kind, ReportBand* band, const QString& name = QString());

    static double toMm(double pixels) { return pixels * 25.4 / 96.0; }

    Kind kind() const { return m_kind; }
    ReportBand* band() const;

    // Position and size in pixels from the band's top-left corner.
    const QRect& geometry() const { return m_geometry; }
    void setGeometry(const QRect& geometry) { m_geometry = geometry; }
    int left() const { return m_geometry.x(); }
    void setLeft(int left) { m_geometry.moveLeft(left); }
    int top() const { return m_geometry.y(); }
    void setTop(int top) { m_geometry.moveTop(top); }
    int width() const { return m_geometry.width(); }
    void setWidth(int width) { m_geometry.setWidth(width); }
    int height() const { return m_geometry.height(); }
    void setHeight(int height) { m_geometry.setHeight(height); }
    // The first pixel column to the right of the printable.
    int rightEdge() const { return m_geometry.x() + m_geometry.width(); }

    // A disabled printable is not printed.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Texts (labels, data texts, system values).
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    BandAlignment alignToBand() const { return m_alignToBand; }
    void setAlignToBand(BandAlignment alignment) { m_alignToBand = alignment; }
    // An automatically sized text is as wide as what it prints.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double points) { m_fontSize = points; }
    bool isBold() const { return m_bold; }
    void setBold(bool bold) { m_bold = bold; }

    // Data texts: the field of the data set whose value the printable shows.
    platform::data::DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(platform::data::DataSet* dataSet) { m_dataSet = dataSet; }
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& fieldName) { m_dataField = fieldName; }

    // Images: stretched into the printable's box; a null picture prints nothing.
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }

    SystemValue systemValue() const { return m_systemValue; }
    void setSystemValue(SystemValue value) { m_systemValue = value; }

private:
    Kind m_kind;
    QRect m_geometry;
    bool m_enabled = true;
    int m_tag = 0;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    BandAlignment m_alignToBand = BandAlignment::None;
    bool m_autoSize = true;
    double m_fontSize = 10.0;
    bool m_bold = false;
    platform::data::DataSet* m_dataSet = nullptr;
    QString m_dataField;
    QImage m_picture;
    SystemValue m_systemValue = SystemValue::DateTime;
};
