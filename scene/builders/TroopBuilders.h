#pragma once

#include <string>
#include <vector>

class CElement;
class CGeneralInfo;
class CKernel;
struct SAttributeSetting;
struct STroopLevelSetting;
struct SPaySetting;
struct STroopSetting;

// Troop property values and rows, attribute badges and troop cards.
namespace PublicMethod {

// The values the troop screens show of a troop at a level. Callers zero it
// before filling it and set TroopId themselves.
struct TroopPropertyValues {
    int TroopId = 0;
    int StrengthCurrent = 0;
    int StrengthMax = 0;
    int AttackMin = 0;
    int AttackMax = 0;
    int RangeMin = 0;
    int RangeMax = 0;
    int Defence = 0;
    int CriticalPercent = 0;
    int Mobility = 0;
    int MoraleCurrent = 0;
    int MoraleMax = 0;
    int FoodCost = 0;
    bool IsKind3 = false;
};

inline constexpr int kTroopMorale = 80;

// Every field but TroopId; nothing for a null setting. Game mode 1 takes the
// conquest meal.
void ComputeTroopProperties(CKernel* kernel, const STroopSetting* troop, const STroopLevelSetting* levelRow,
                            TroopPropertyValues& out, int level, const CGeneralInfo* general,
                            int gameMode = 0);
int GetTroopFoodCost(CKernel* kernel, const STroopSetting* troop, int level, const CGeneralInfo* general,
                     int gameMode = 0);
void FillTroopPropertyRows(CKernel* kernel, CElement* panel, const TroopPropertyValues& values, bool showAll);
bool IsTroopLevelled(CKernel* kernel, int troopId);
// IsTroopLevelled for the troop the store offer grants; false for none.
bool IsOfferTroopLevelled(CKernel* kernel, const SPaySetting* offer);
// The tips of a property row (its index) and of an attribute badge, over the element.
void ShowTroopPropertyTip(CKernel* kernel, CElement* element, int propertyIndex);
void ShowTroopAttributeTip(CKernel* kernel, CElement* element, int attributeId, float width, float height);
void FillTroopAttributeIcon(CKernel* kernel, CElement* button, int attributeId);
void FillTroopAttributeIcons(CKernel* kernel, CElement* panel, const STroopLevelSetting* levelRow);
std::string GetAttributeDescText(CKernel* kernel, int attributeId);

// 3 for TypeA 3, else TypeB when above 0, else TypeA; 0 for an unknown id.
int GetTroopDisplayType(CKernel* kernel, int troopId);
int GetOwnedTroopLevel(CKernel* kernel, int troopId);

// One figure of a formation: its place, scale and index within the formation.
struct STroopFigure {
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    int index = 0;
};
// The figures of the formation of count figures, sorted by y; empty
// without LayoutArgs or when the list ends first.
std::vector<STroopFigure> GetTroopFormation(const STroopSetting& troop, int count);

void FillTroopCard(CElement* card, const STroopSetting* troop, const std::string& skin, int level,
                   int typeIcons, const STroopSetting* second, bool levelBack);
void FillTroopCardBasic(CElement* card, const STroopSetting* troop, const std::string& skin, int level,
                        bool levelBack);
void FillTroopFormationCard(CElement* card, const STroopSetting* troop, const std::string& skin, int level,
                            int figures, const STroopSetting* second, bool grey, bool levelBack);
// The name the consumers of the formation card use.
inline void FillTroopSizeCard(CElement* card, const STroopSetting* troop, const std::string& skin, int level,
                              int figures, const STroopSetting* second, bool grey, bool levelBack) {
    FillTroopFormationCard(card, troop, skin, level, figures, second, grey, levelBack);
}
void FillTroopTypeIcons(CElement* repeater, int count, const STroopSetting* troop,
                        const STroopSetting* second);

}  // namespace PublicMethod
