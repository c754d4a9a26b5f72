// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/PhoneChoice.h"

#include <QMenu>

namespace vantrel::design {

// Picks the receiving phone by count: none, one, or several through a menu. popup() returns before
// the user has chosen, so the menu lives on the heap and its entries hold their own copies of send
// and the id. send must be callable whenever there is a phone, while noPhone may be empty.
void choosePhone(const std::vector<platform::PhoneDevice>& phones, PhoneChoice choice)
{
    if (phones.empty()) {
        if (choice.noPhone)
            choice.noPhone();
        return;
    }
    if (phones.size() == 1) {
        choice.send(phones.front().id);
        return;
    }
    auto* menu = new QMenu(choice.parent);
    menu->setObjectName(choice.menuName);
    // Frees the menu on closing even when choice.parent is null and nothing else owns it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const platform::PhoneDevice& phone : phones)
        menu->addAction(QString::fromStdString(phone.name), menu, [send = choice.send, id = phone.id] { send(id); });
    menu->popup(choice.at);
}

} // namespace vantrel::design
