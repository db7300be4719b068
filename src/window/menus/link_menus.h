#pragma once

#include <QObject>

class QAction;
class QGroupBox;
class QMenu;

namespace tamvela {

class MainWindow;

// The ground's and the receiver's menus: "Boden" with "Kurve (wie bisher)", the named grounds,
// "Eigene Werte…" and the submenu "Polarisation", and "Empfänger" with "Modell (wie bisher)" and
// "Datenblatt (Friis)…". Both stand in the map's menu (before "Empfindlichkeit…") and in the
// reflection group's own menu (right click, or the Menu key on its controls); each marks the
// window's current choice whenever it opens. Failures raise tamvela::Error through the guard.
class LinkMenus : public QObject {
    Q_OBJECT
public:
    // before: the map menu's entry the two submenus go in front of.
    LinkMenus(MainWindow& window, QMenu& mapMenu, QAction* before, QGroupBox& groundGroup);

    QMenu* groundMenu() const { return groundMenu_; }
    QMenu* polarisationMenu() const { return polarisationMenu_; }
    QMenu* receiverMenu() const { return receiverMenu_; }
    // The reflection group's menu, which holds the two submenus.
    QMenu* groupMenu() const { return groupMenu_; }
    QAction* ownGroundAction() const { return ownGroundAction_; }
    QAction* friisAction() const { return friisAction_; }

    // Checks the entries of the window's current ground, polarisation and receiver.
    void markCurrentChoice();

private slots:
    void onOwnGroundChosen();
    void onFriisChosen();

private:
    void buildGroundMenu();
    void buildReceiverMenu();
    void buildGroupMenu(QGroupBox& groundGroup);
    QMenu* newMenu(const QString& title, const QString& name, QWidget* parent);

    MainWindow& window_;
    QMenu* groundMenu_ = nullptr;
    QMenu* polarisationMenu_ = nullptr;
    QMenu* receiverMenu_ = nullptr;
    QMenu* groupMenu_ = nullptr;
    QAction* curveAction_ = nullptr;
    QAction* ownGroundAction_ = nullptr;
    QAction* modelReceiverAction_ = nullptr;
    QAction* friisAction_ = nullptr;
};

} // namespace tamvela
