#include "framework/search/FieldSearchDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

FieldSearchDialog::FieldSearchDialog(QWidget* parent)
    : SearchDialog(parent) {}

FieldSearchDialog::~FieldSearchDialog() = default;

void FieldSearchDialog::buildSearchFields(QWidget* parent, const QStringList& operatorCaptions) {
    ComboBox1 = new QComboBox(parent);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(parent);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->addItems(operatorCaptions);
    buildSearchText(parent);
}

void FieldSearchDialog::buildCaseModes(QWidget* parent) {
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), parent);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), parent);
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), parent);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioMaiuscula->setChecked(true);
    m_search.attach({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula});
}

void FieldSearchDialog::placeFields(QGridLayout* grid) {
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2);
    grid->setColumnStretch(2, 1);
}

QHBoxLayout* FieldSearchDialog::caseModeRow() {
    auto* row = new QHBoxLayout();
    row->addWidget(RadioMaiuscula);
    row->addWidget(RadioMinuscula);
    row->addWidget(RadioIdentico);
    row->addStretch();
    return row;
}
