/*
 * Builds the ground and receiver menus and hangs the same two menu objects both in the map's menu
 * and in the reflection group's. No choice is stored here: a click copies the window's link
 * settings, changes the part it stands for and hands the copy back. The check marks are read from
 * the window again whenever one of these menus opens. The ground and receiver menus must be built
 * before the group's menu and the first marking, which use their pointers.
 */
#include "window/menus/link_menus.h"

#include "model/grounds.h"
#include "settings/link_settings.h"
#include "window/dialogs/error_dialog.h"
#include "window/dialogs/link_values_dialog.h"
#include "window/link_caption.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>

namespace tamvela {

namespace {

constexpr std::array<Polarisation, 2> kPolarisations{Polarisation::Vertical,
                                                     Polarisation::Horizontal};

// A string_view need not end in a zero byte, so its length is passed along.
QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Inserting a menu does not hand it over: the window stays the parent of both submenus and deletes
// them.
LinkMenus::LinkMenus(MainWindow& window, QMenu& mapMenu, QAction* before, QGroupBox& groundGroup)
    : QObject(&window), window_(window) {
    buildGroundMenu();
    buildReceiverMenu();
    mapMenu.insertMenu(before, groundMenu_);
    mapMenu.insertMenu(before, receiverMenu_);
    buildGroupMenu(groundGroup);
    markCurrentChoice();
}

QMenu* LinkMenus::newMenu(const QString& title, const QString& name, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(name);
    menu->setFont(window_.font()); // a popup does not inherit the window's font
    // Marked whenever it opens, whatever changed the settings (a settings file, the other menu).
    connect(menu, &QMenu::aboutToShow, this, &LinkMenus::markCurrentChoice);
    return menu;
}

void LinkMenus::buildGroundMenu() {
    groundMenu_ = newMenu(QStringLiteral("Boden"), QStringLiteral("groundMenu"), &window_);
    curveAction_ = groundMenu_->addAction(QStringLiteral("Kurve (wie bisher)"));
    curveAction_->setObjectName(QStringLiteral("curveGroundAction"));
    curveAction_->setCheckable(true);
    // Only the kind changes, so the named ground and the own constants in the settings outlast a
    // spell with the curve. A click on the entry already checked unchecks it; the mark is put
    // right when the menu next opens.
    connect(curveAction_, &QAction::triggered, this, [this] {
        runGuarded([this] {
            LinkSettings link = window_.linkSettings();
            link.ground.kind = GroundChoice::Kind::Curve;
            window_.setLinkSettings(link);
        });
    });
    for (const NamedGround& named : kGrounds) {
        QAction* action = groundMenu_->addAction(fromStd(named.germanLabel));
        action->setObjectName(QStringLiteral("%1GroundAction").arg(fromStd(named.key)));
        action->setCheckable(true);
        // Only the named grounds carry data in this menu, and markCurrentChoice tells them from
        // the curve and the own values by it.
        action->setData(static_cast<int>(named.name));
        // Captured by value, as the click comes long after the loop has ended.
        const GroundName name = named.name;
        connect(action, &QAction::triggered, this, [this, name] {
            runGuarded([&] {
                LinkSettings link = window_.linkSettings();
                // The user's own constants stay for a later "Eigene Werte…".
                link.ground.kind = GroundChoice::Kind::Named;
                link.ground.name = name;
                window_.setLinkSettings(link);
            });
        });
    }
    ownGroundAction_ = groundMenu_->addAction(QStringLiteral("Eigene Werte…"));
    ownGroundAction_->setObjectName(QStringLiteral("ownGroundAction"));
    ownGroundAction_->setCheckable(true);
    connect(ownGroundAction_, &QAction::triggered, this,
            guarded(this, &LinkMenus::onOwnGroundChosen));

    groundMenu_->addSeparator();
    polarisationMenu_ =
        newMenu(QStringLiteral("Polarisation"), QStringLiteral("polarisationMenu"), groundMenu_);
    // These entries carry their enumerator as data too, which is all the marking needs to find the
    // current one.
    for (const Polarisation polarisation : kPolarisations) {
        QAction* action = polarisationMenu_->addAction(polarisationLabel(polarisation));
        action->setObjectName(
            QStringLiteral("%1Action").arg(fromStd(polarisationKey(polarisation))));
        action->setCheckable(true);
        action->setData(static_cast<int>(polarisation));
        connect(action, &QAction::triggered, this, [this, polarisation] {
            runGuarded([&] {
                LinkSettings link = window_.linkSettings();
                link.polarisation = polarisation;
                window_.setLinkSettings(link);
            });
        });
    }
    groundMenu_->addMenu(polarisationMenu_);
}

void LinkMenus::buildReceiverMenu() {
    receiverMenu_ = newMenu(QStringLiteral("Empfänger"), QStringLiteral("receiverMenu"), &window_);
    modelReceiverAction_ = receiverMenu_->addAction(QStringLiteral("Modell (wie bisher)"));
    modelReceiverAction_->setObjectName(QStringLiteral("modelReceiverAction"));
    modelReceiverAction_->setCheckable(true);
    connect(modelReceiverAction_, &QAction::triggered, this, [this] {
        runGuarded([this] {
            LinkSettings link = window_.linkSettings();
            link.receiver = ReceiverKind::Model; // gain and losses stay for a later Friis
            window_.setLinkSettings(link);
        });
    });
    friisAction_ = receiverMenu_->addAction(QStringLiteral("Datenblatt (Friis)…"));
    friisAction_->setObjectName(QStringLiteral("friisReceiverAction"));
    friisAction_->setCheckable(true);
    connect(friisAction_, &QAction::triggered, this, guarded(this, &LinkMenus::onFriisChosen));
}

// Because both places show the same menu objects, marks and the disabled state of the polarisation
// agree in them without further work.
void LinkMenus::buildGroupMenu(QGroupBox& groundGroup) {
    groupMenu_ = newMenu(QString(), QStringLiteral("groundGroupMenu"), &window_);
    groupMenu_->addMenu(groundMenu_);
    groupMenu_->addMenu(receiverMenu_);
    // The group and its controls: a right click anywhere on it, or the Menu key on the control
    // that has the focus.
    QList<QWidget*> targets{&groundGroup};
    // Only direct children are taken; a widget nested deeper keeps its own context menu policy.
    targets.append(groundGroup.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    for (QWidget* target : targets) {
        // With this policy a control emits the signal instead of opening a menu of its own, as a
        // text field otherwise would.
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& at) { groupMenu_->popup(target->mapToGlobal(at)); });
    }
}

// Safe to call at any time for the settings' sake: setChecked does not emit triggered, so marking
// never writes settings back. The constructor, the opening menus and both dialog handlers use it.
void LinkMenus::markCurrentChoice() {
    const LinkSettings& link = window_.linkSettings();
    const GroundChoice& ground = link.ground;
    curveAction_->setChecked(ground.kind == GroundChoice::Kind::Curve);
    ownGroundAction_->setChecked(ground.kind == GroundChoice::Kind::Own);
    for (QAction* action : groundMenu_->actions()) {
        // The list also holds the separator and the submenu's entry, which are not checkable, and
        // the curve and own entries, which have no data and were set above.
        if (action->isCheckable() && action->data().isValid()) {
            // The kind is tested too, because the settings keep the last ground's name under
            // another kind. After a change from medium dry ground to the curve the name still
            // matches, but the entry must not be checked.
            action->setChecked(ground.kind == GroundChoice::Kind::Named &&
                               action->data().toInt() == static_cast<int>(ground.name));
        }
    }
    for (QAction* action : polarisationMenu_->actions()) {
        action->setChecked(action->data().toInt() == static_cast<int>(link.polarisation));
    }
    // The curve is the model's own for one polarisation: the choice means nothing there.
    polarisationMenu_->setEnabled(ground.kind != GroundChoice::Kind::Curve);
    modelReceiverAction_->setChecked(link.receiver == ReceiverKind::Model);
    friisAction_->setChecked(link.receiver == ReceiverKind::Friis);
}

void LinkMenus::onOwnGroundChosen() {
    // The dialog starts from the constants the map is drawn with now: a named ground's at this
    // frequency, medium dry ground's for the curve.
    LinkSettings shown = window_.linkSettings();
    // A copy to look the constants up with. Switching it from the curve to a named ground leaves
    // the kind in shown as it was.
    GroundChoice start = shown.ground;
    if (start.kind == GroundChoice::Kind::Curve) {
        start.kind = GroundChoice::Kind::Named;
        start.name = GroundName::MediumDry;
    }
    // The wavelength goes in because a named ground's constants depend on the frequency. If none
    // come back, shown keeps the constants stored in the settings.
    if (const auto constants = groundConstantsOf(start, window_.scenario().lambda)) {
        shown.ground.permittivity = constants->permittivity;
        shown.ground.conductivitySPerM = constants->conductivitySPerM;
    }
    LinkValuesDialog dialog(&window_, LinkValuesDialog::Kind::OwnGround, shown);
    if (dialog.exec() == QDialog::Accepted) {
        // appliedTo receives the window's settings, not shown, which was filled in only for the
        // dialog to start from. A cancelled dialog changes no settings.
        window_.setLinkSettings(dialog.appliedTo(window_.linkSettings()));
    }
    markCurrentChoice(); // the entry was checked by the click, whatever the dialog's end
}

void LinkMenus::onFriisChosen() {
    // No preparation as for the ground: the dialog starts from the stored gain and losses, which a
    // change to the model receiver leaves in place.
    LinkValuesDialog dialog(&window_, LinkValuesDialog::Kind::Receiver, window_.linkSettings());
    if (dialog.exec() == QDialog::Accepted) {
        window_.setLinkSettings(dialog.appliedTo(window_.linkSettings()));
    }
    // The click has flipped this entry's mark as well, so a cancelled dialog needs it set back to
    // the receiver in use.
    markCurrentChoice();
}

} // namespace tamvela
