#pragma once

class CEntityFactory;

// The empire's entities by name ("EmpireMap").
void RegisterEmpireCreators(CEntityFactory& factory);
