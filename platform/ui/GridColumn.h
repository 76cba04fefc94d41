#pragma once

#include <QFont>
#include <QObject>
#include <QVariant>
#include <optional>

namespace platform::data {
class Field;
}

namespace platform::ui {

class GridTableView;

// A column of a table view, found by its object name (the screens name every column, e.g.
// "cxGrid1DBTableView1CODIGO_EMPRESA"). It shows one field of the view's data set and may
// carry a footer summary and a check box.
class GridColumn : public QObject {
    Q_OBJECT
public:
    enum class SortOrder { None, Ascending, Descending };
    enum class Summary { None, Count, Sum };

    GridColumn(GridTableView* view, const QString& objectName);

    GridTableView* view() const { return m_view; }
    // Position in the view.
    int index() const;

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Pixels; -1 until set (the view then sizes the column from its field).
    int width() const { return m_width; }
    void setWidth(int width);
    // The width the column has on screen now (0 while hidden).
    int currentWidth() const;
    // The bound field's name (the column's data binding).
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // The bound field of the open data set; nullptr otherwise.
    platform::data::Field* field() const;
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);
    Qt::Alignment headerAlignment() const { return m_headerAlignment; }
    void setHeaderAlignment(Qt::Alignment alignment);
    // Content font (e.g. bold amounts, a smaller description); none: the view's.
    std::optional<QFont> contentFont() const { return m_font; }
    void setContentFont(const QFont& font);

    // Footer summary: the row count or the sum of the field over all rows, shown with a
    // display format such as "Total:,0" or ",0.00".
    void setFooterSummary(Summary kind, const QString& format = QString());
    Summary footerSummary() const { return m_summary; }
    QString footerFormat() const { return m_footerFormat; }
    // Default: right for numbers, left otherwise.
    void setFooterAlignment(Qt::Alignment alignment);
    std::optional<Qt::Alignment> footerAlignment() const { return m_footerAlignment; }
    // The footer's text for this column as the view shows it now.
    QString footerText() const;

    // A check-box column: ticked for `checked`, and a click (when editable) writes `checked`
    // or `unchecked` into the field and posts the record.
    void setCheckBox(const QVariant& checked, const QVariant& unchecked);
    bool isCheckBox() const { return m_checkBox; }
    QVariant checkedValue() const { return m_checked; }
    QVariant uncheckedValue() const { return m_unchecked; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Band of a banded view this column belongs to (-1: none).
    int bandIndex() const { return m_band; }
    void setBandIndex(int band);

private:
    friend class GridTableView;
    void changed();

    GridTableView* m_view;
    QString m_caption;
    int m_width = -1;
    QString m_fieldName;
    bool m_visible = true;
    SortOrder m_sortOrder = SortOrder::None;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QFont> m_font;
    Summary m_summary = Summary::None;
    QString m_footerFormat;
    std::optional<Qt::Alignment> m_footerAlignment;
    bool m_checkBox = false;
    QVariant m_checked = QStringLiteral("1");
    QVariant m_unchecked = QStringLiteral("0");
    bool m_editable = false;
    int m_band = -1;
};

} // namespace platform::ui
