#include "RegisterAiCreators.h"

#include "CEntityFactory.h"
#include "CGameStrategy.h"
#include "agent/AIBTCodeTable.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"

namespace {

void DeleteDomain(AIBTDomain* domain) { delete domain; }

// The domain is made and kept even when the file cannot be read: it is then
// empty. The node factory lives only while the file is read. The trees'
// names are checked against the handlers' tables once, here.
CBehaviorTreeDefinitions::DomainHandle LoadBehaviorDomain(const char* fileName) {
    CBehaviorTreeDefinitions::DomainHandle domain(new AIBTDomain(), &DeleteDomain);
    RegisterPQSFactories(*domain);
    const BTNodeFactory factory;
    if (domain->load(factory, fileName)) CheckDomainNames(*domain, fileName);
    return domain;
}

}  // namespace

void RegisterAiCreators(CEntityFactory& factory) {
    factory.Register<CGameStrategy>("GameStrategy");
    CDataSystem::SetBehaviorDomainLoader(&LoadBehaviorDomain);
}
