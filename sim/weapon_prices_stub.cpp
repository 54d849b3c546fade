// Stand-in until the weapon table is built: the columns of its rows that the equipment
// screens read (the panel icon, the class and the price in hundreds of credits).
#include "sim/weapon_prices.h"

namespace {

struct PriceRow {
    uint8_t icon, class_;
    uint16_t price;
};

constexpr PriceRow kRows[kWeaponRows] = {
    {14, 0, 0},     {16, 1, 40},    {17, 1, 120},   {19, 7, 370}, {20, 7, 350},   {24, 1, 5000},
    {21, 3, 6000},  {15, 9, 100},   {23, 2, 300},   {29, 7, 400}, {33, 2, 5500},  {30, 2, 4500},
    {25, 7, 500},   {27, 1, 500},   {25, 2, 500},   {28, 1, 720}, {35, 3, 18000}, {26, 10, 8000},
    {18, 1, 100},   {24, 6, 850},   {38, 6, 12000}, {41, 9, 900}, {39, 6, 10200}, {14, 10, 80},
    {37, 6, 13500}, {40, 6, 10800}, {36, 6, 950},   {22, 5, 80},  {31, 5, 500},   {32, 1, 200},
    {34, 5, 3000},  {72, 5, 3000},  {72, 5, 3000}};

const PriceRow& row(uint8_t weapon) {
    return kRows[weapon < kWeaponRows ? weapon : 0];
}

}  // namespace

uint16_t weapon_price(uint8_t weapon) {
    return row(weapon).price;
}

uint8_t weapon_panel_icon(uint8_t weapon) {
    return row(weapon).icon;
}

uint8_t weapon_class(uint8_t weapon) {
    return row(weapon).class_;
}
