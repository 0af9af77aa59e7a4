#pragma once

// The application delegate that owns the side panel: the front's sections
// button and add-sections control go through it, so that the list is tidied
// (selection allowed, editing ended) as the panel opens.
class HVQSectionsPanelPresenter {
public:
    virtual ~HVQSectionsPanelPresenter() = default;
    virtual void toggleSectionsPanel() = 0;
    virtual void openSectionsPanel(bool edit) = 0;

    // Through the application's delegate when it presents the panel, else
    // straight on the key window's side panel.
    static void toggle();
    // Opens the side panel's section list; with edit, a second later its
    // instructional tap points at the Edit button.
    static void open(bool edit);
    static void closeIfOpen();
    // The height of the bar over the panel's list, 0 without a panel.
    static double navigationBarHeight();
};
