#pragma once

// The data system's own storage: every definition file and settings table, in
// load order. For the data system's sources only; callers include the domain
// headers of what they read.

#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/DataTableList.h"
#include "data/EmpireTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CBehaviorTreeDefinitions.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CGuidanceDefinitions.h"
#include "defs/CIconDefinitions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/CStrategyDefinitions.h"

struct CDataSystem::SStore {
    CStrategyDefinitions strategies;
    CBehaviorTreeDefinitions behaviorTrees;
    CSkeletonDefinitions skeletons;
    CGuidanceDefinitions guidances;
    CIconDefinitions icons;
    CBuffDefinitions buffs;
    CMovieDefinitions movies;
    CRiverDefinitions rivers;
    CPolyMapDefinitions polyMap;

#define MF_STORE_TABLE(Name, field) S##Name##Table field;
    MF_DATA_TABLES(MF_STORE_TABLE)
#undef MF_STORE_TABLE
};

// The readers of the list, each defined beside its table's records.
#define MF_DECLARE_LOADER(Name, field) \
    template <>                        \
    void CDataSystem::ReadTable<S##Name##Table>();
MF_DATA_TABLES(MF_DECLARE_LOADER)
#undef MF_DECLARE_LOADER
