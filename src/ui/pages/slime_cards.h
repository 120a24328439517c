#pragma once

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The shop's slime tab: a card for every slime that is not obtained by summoning, with whether it
// is owned, what it costs or that it cannot be had yet; a card leads to the slime's detail page.
class SlimeCards {
public:
    SlimeCards() = delete;

    static constexpr double CARD_WIDTH = 200.0;
    static constexpr double CARD_HEIGHT = 236.0;
    static constexpr double CARD_GAP = 12.0;
    static constexpr int COLUMNS = 4;

    // Fills the page under the shop's tabs for `shop_category` "slime".
    static void build(GameShell& app, engine::Control& page);
};

}  // namespace game
