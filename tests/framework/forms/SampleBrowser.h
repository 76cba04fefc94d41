#pragma once

#include "framework/forms/TF_EntryGrid5.h"

class SampleEditor;

// A small browser over orvik.sample_rows, built the way the system's screens use the
// browse base: wrapped statement, cached updates, a grid with title sort, its own editor.
class SampleBrowser : public TF_EntryGrid5 {
public:
    explicit SampleBrowser(QWidget* parent = nullptr);

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void B_NovoClick();
    void MainTableBeforePost(platform::data::DataSet& DataSet);

    platform::ui::DBGrid* DBGrid1 = nullptr;
    SampleEditor* editor = nullptr;
    // The editor opens view-only (ConsultaRegistro) instead of for alteration.
    bool viewOnly = false;
};
