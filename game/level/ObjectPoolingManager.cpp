/*
 * Creates the pooled objects up front, hands out free ones, grows a pool when none is free, and
 * takes objects back cleared for the next user. awake registers the manager, makes the item
 * template copies, then fills the pools with switched-off copies through addCopy. There is no
 * separate free list: the active state of the object is the whole record, so handing out means
 * switching on and ReturnObjectToPool ends by switching off. Hiring staff also saves the active
 * count, which LoadEmployeeCount reads back on entering play.
 */
#include "game/level/ObjectPoolingManager.h"

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/frame/GameManager.h"
#include "game/level/IPoolable.h"
#include "game/stations/Money.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/SceneFile.h"

namespace sp::game {

namespace {

// glm takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// Looks up the component's real class, since typeid on a reference to a polymorphic object gives
// the derived type. Known classes that are not poolable are answered without a cast. Entries are
// compared by address; should one class have two type_info objects, the second merely gets its own
// entry with the same answer.
IPoolable* ObjectPoolingManager::poolableOf(Component& c) {
    const std::type_info* cls = &typeid(c);
    for (const auto& [known, poolable] : _poolableClasses)
        if (known == cls) return poolable ? dynamic_cast<IPoolable*>(&c) : nullptr;
    IPoolable* p = dynamic_cast<IPoolable*>(&c);
    _poolableClasses.emplace_back(cls, p != nullptr);
    return p;
}

// Walks depth first, an object's own components before those of its children. The interface
// pointer is usable only while the component lives, so the weak reference travels with it and must
// be tested before each use.
void ObjectPoolingManager::collectPoolables(GameObject& obj, std::vector<std::pair<WeakRef<Component>, IPoolable*>>& out) {
    for (auto& c : obj.components())
        if (IPoolable* p = poolableOf(*c)) out.emplace_back(c.get(), p);
    for (GameObject* ch : obj.children()) collectPoolables(*ch, out);
}

ObjectPoolingManager::ObjectPoolingManager() = default;

GameObject* ObjectPoolingManager::makeCopy(const std::shared_ptr<const Prefab>& tmpl, GameObject* parent) {
    // An unset template is an ordinary case, not an error: the kind simply has no copies, and the
    // null passes up through addCopy to the caller.
    if (!tmpl) return nullptr;
    try {
        return SceneFile::instantiate(engine(), *tmpl, parent);
    } catch (const SceneError&) {
        return nullptr;  // a template whose references are gone yields nothing, as a missing one
    }
}

// Found differs from Member only when a pool lists a base class: addCopy<Employee> searches for an
// Employee and appends it to a list of AICharacter. The active state is left to the caller: awake
// parks the copy, the hand-outs switch it on.
template <class Found, class Member, class T>
T* ObjectPoolingManager::addCopy(const std::shared_ptr<const Prefab>& tmpl, GameObject* parent,
                                 std::vector<WeakRef<Member>>& pool) {
    GameObject* obj = makeCopy(tmpl, parent);
    if (!obj) return nullptr;
    // The search includes inactive objects, as a template may be saved switched off.
    T* member = obj->getComponentInChildren<T>(true);
    if (!member) {
        // Scene loading refuses such templates; should one slip through, leave no stray copy.
        engine().destroy(obj);
        return nullptr;
    }
    pool.emplace_back(member);
    return member;
}

// Reports through reused whether the member had an earlier life, so that callers can undo what
// that use changed. The active test covers the parents too: a member under a switched-off parent
// looks free even if its own switch is on.
template <class T>
T* ObjectPoolingManager::handOut(const std::shared_ptr<const Prefab>& tmpl, GameObject* parent,
                                 std::vector<WeakRef<T>>& pool, bool& reused) {
    for (const WeakRef<T>& ref : pool) {
        T* member = ref.get();
        if (member && !member->gameObject()->activeInHierarchy()) {
            member->gameObject()->setActive(true);
            reused = true;
            return member;
        }
    }
    reused = false;
    T* member = addCopy(tmpl, parent, pool);
    // Switched on explicitly, because the copy may come from a template that was saved switched
    // off.
    if (member) member->gameObject()->setActive(true);
    return member;
}

// The result points into CustomerTemplates, so it must be used before that list changes. The empty
// list leaves first, as no index could be drawn from it.
const std::shared_ptr<const Prefab>* ObjectPoolingManager::randomCustomerTemplate() {
    if (CustomerTemplates.empty()) return nullptr;
    const int r = engine().random().range(0, static_cast<int>(CustomerTemplates.size()));
    return &CustomerTemplates[static_cast<std::size_t>(r)];
}

void ObjectPoolingManager::awake() {
    ManagerBase::awake();
    if (GameManager* gm = GameManager::Instance(engine())) gm->ObjectPoolingManager = this;

    // The Items templates are kept as switched-off copies that never wake: read, never handed out.
    if (!Items.empty()) {
        // The parent is created inactive before any copy goes under it; that is what keeps the
        // copies from waking.
        GameObject* shelf = engine().createObject("ItemTemplates", gameObject(), false);
        for (const auto& tmpl : Items) {
            GameObject* obj = makeCopy(tmpl, shelf);
            // The component is searched as the base class Item, so one list can hold templates of
            // different kinds. An entry that yields no copy is skipped, so positions here may lag
            // behind those in Items.
            Item* item = obj ? obj->getComponentInChildren<Item>(true) : nullptr;
            if (item) _itemTemplates.emplace_back(item);
        }
    }

    auto park = [](Component* c) {
        if (c) c->gameObject()->setActive(false);
    };
    // Characters go to the local origin, which is the position of their parent, before they are
    // switched off. Items skip this step and keep the place their template gave them.
    auto parkCharacter = [](Component* c) {
        if (!c) return;
        c->gameObject()->setLocalPosition(glm::vec3(0.0f));
        c->gameObject()->setActive(false);
    };
    GameObject* items = ItemParent.get();
    GameObject* ai = AIParent.get();
    // One round makes one copy of each kind, so an ItemCount of 5 gives up to 5 in each pool. The
    // customer look is drawn anew in each round, which mixes the looks in the pool. Null results
    // from addCopy are accepted by both park functions.
    for (int i = 0; i < ItemCount; ++i) {
        park(addCopy(ComicBookTemplate, items, ComicBookPool));
        park(addCopy(GameCardTemplate, items, GameCardPool));
        park(addCopy(FigureTemplate, items, FigurePool));
        park(addCopy(GarbageTemplate, items, GarbagePool));
        if (const auto* look = randomCustomerTemplate()) parkCharacter(addCopy(*look, ai, CustomerPool));
        parkCharacter(addCopy<Employee>(EmployeeTemplate, ai, EmployeePool));
        park(addCopy(MoneyTemplate, items, MoneyPool));
        park(addCopy(NonInteractableMoneyTemplate, items, NonInteractableMoneyPool));
    }
}

void ObjectPoolingManager::OnGameStateChanged(GameState newState) {
    if (newState == GameState::InGame) LoadEmployeeCount();
}

// ---- hand-outs -------------------------------------------------------------------------------

Item* ObjectPoolingManager::GetItemFromType(int i) {
    for (const WeakRef<Item>& ref : _itemTemplates)
        if (Item* item = ref.get(); item && static_cast<int>(item->ItemType) == i) return item;
    return nullptr;
}

// Works in two steps: the type finds a template copy, then the class of that copy chooses pool and
// template. Returns none for a template that is an Item but none of the four kinds below. The
// reused flag is not needed here.
Item* ObjectPoolingManager::GetItemFromPool(game::ItemType itemType) {
    Item* tmpl = GetItemFromType(static_cast<int>(itemType));
    if (!tmpl) return nullptr;
    GameObject* items = ItemParent.get();
    bool reused = false;
    // The template's kind, not the number asked for, picks the pool.
    if (dynamic_cast<ComicBook*>(tmpl)) return handOut(ComicBookTemplate, items, ComicBookPool, reused);
    if (dynamic_cast<GameCard*>(tmpl)) return handOut(GameCardTemplate, items, GameCardPool, reused);
    if (dynamic_cast<Figure*>(tmpl)) return handOut(FigureTemplate, items, FigurePool, reused);
    if (dynamic_cast<Garbage*>(tmpl)) return handOut(GarbageTemplate, items, GarbagePool, reused);
    return nullptr;
}

Money* ObjectPoolingManager::GetMoneyFromPool() {
    bool reused = false;
    Money* money = handOut(MoneyTemplate, ItemParent.get(), MoneyPool, reused);
    // The pick-up switched the volume off; a new copy comes as the template made it.
    if (money && reused)
        if (Collider* volume = money->PickupVolume.get()) volume->setEnabled(true);
    return money;
}

Money* ObjectPoolingManager::GetMoneyFromPoolNonInteractable() {
    bool reused = false;
    Money* money = handOut(NonInteractableMoneyTemplate, ItemParent.get(), NonInteractableMoneyPool, reused);
    // Scale needs setting here because ReturnObjectToPool leaves it alone. A new copy skips this
    // and keeps the scale and rotation of its template.
    if (money && reused) {
        money->gameObject()->setLocalScale(glm::vec3(0.5f));
        money->gameObject()->setRotation(kNoRotation);
    }
    return money;
}

// Searches the pool itself instead of calling handOut, which needs a template up front: this way a
// look is drawn only when no free customer exists, and a reused one keeps the look it was made
// with.
Customer* ObjectPoolingManager::GetCustomerFromPool() {
    for (const WeakRef<Customer>& ref : CustomerPool) {
        Customer* c = ref.get();
        if (c && !c->gameObject()->activeInHierarchy()) {
            c->gameObject()->setActive(true);
            return c;
        }
    }
    const auto* look = randomCustomerTemplate();
    if (!look) return nullptr;
    Customer* c = addCopy(*look, AIParent.get(), CustomerPool);
    if (c) c->gameObject()->setActive(true);
    return c;
}

Employee* ObjectPoolingManager::GetEmployeeFromPool() {
    Employee* hired = nullptr;
    for (const WeakRef<AICharacter>& ref : EmployeePool) {
        auto* e = dynamic_cast<Employee*>(ref.get());  // the cashier shares the list but is no candidate
        if (e && !e->gameObject()->activeInHierarchy()) {
            hired = e;
            break;
        }
    }
    // The search above only picks a candidate; switching on happens once below, for a reused and a
    // new employee alike.
    if (!hired) hired = addCopy<Employee>(EmployeeTemplate, AIParent.get(), EmployeePool);
    if (hired) hired->gameObject()->setActive(true);
    // Must follow the switching on, since the saved number counts active staff. It runs even when
    // nobody could be hired and then writes the unchanged count.
    SaveEmployeeCount();
    return hired;
}

game::Casier* ObjectPoolingManager::GetCasier() {
    GameObject* obj = Casier.get();
    if (!obj) return nullptr;
    obj->setActive(true);
    // Found by an inclusive search, like pool members, so it works wherever the component sits
    // under the cashier object.
    game::Casier* casier = obj->getComponentInChildren<game::Casier>(true);
    // Counted once, however often it is asked for.
    bool listed = false;
    for (const WeakRef<AICharacter>& ref : EmployeePool) listed = listed || ref.get() == casier;
    if (casier && !listed) EmployeePool.emplace_back(casier);
    // The cashier is on and listed by now, so it is part of the saved number: with two active
    // employees the value written is 3.
    SaveEmployeeCount();
    return casier;
}

// ---- counts ----------------------------------------------------------------------------------

int ObjectPoolingManager::GetActiveCustomersCount() const {
    int n = 0;
    for (const WeakRef<Customer>& ref : CustomerPool)
        if (ref && ref->gameObject()->activeInHierarchy()) ++n;
    return n;
}

int ObjectPoolingManager::GetActiveEmployeeCount() const {
    int n = 0;
    for (const WeakRef<AICharacter>& ref : EmployeePool)
        if (ref && ref->gameObject()->activeInHierarchy()) ++n;
    return n;
}

std::vector<AICharacter*> ObjectPoolingManager::GetActiveEmployee() const {
    std::vector<AICharacter*> out;
    for (const WeakRef<AICharacter>& ref : EmployeePool)
        if (ref && ref->gameObject()->activeInHierarchy()) out.push_back(ref.get());
    return out;
}

// ---- returning -------------------------------------------------------------------------------

void ObjectPoolingManager::ReturnObjectToPool(GameObject* obj) {
    if (!obj) return;
    // Nothing of the last use may reach the next user: a jump still in the air would land the
    // object on its old owner after it has been handed to a new one.
    engine().stopActivity(*obj);
    // The pieces are gathered before the first reset, so a reset that changes components or
    // children cannot disturb the walk; a piece that vanished meanwhile is skipped by the test on
    // its weak reference.
    std::vector<std::pair<WeakRef<Component>, IPoolable*>> parts;
    collectPoolables(*obj, parts);
    for (const auto& [part, p] : parts)
        if (part) p->ResetForPool();
    obj->setRotation(kNoRotation);
    // Last on purpose: from here on a search of the pool regards the object as free, so all
    // clearing must be done.
    obj->setActive(false);
}

// ---- staff count -----------------------------------------------------------------------------

void ObjectPoolingManager::SaveEmployeeCount() { engine().prefs().setInt(_employeeCount, GetActiveEmployeeCount()); }

void ObjectPoolingManager::LoadEmployeeCount() {
    PrefsStore& prefs = engine().prefs();
    // No saved value means a first play, and nobody is hired.
    if (!prefs.hasKey(_employeeCount)) return;
    // Read once before the loop, because each hire overwrites the stored value. With 3 saved and 1
    // active, the first hire stores 2, yet the loop still runs on to 3. It stops early if no
    // employee can be made.
    const int saved = prefs.getInt(_employeeCount);
    if (saved < 1 || saved > 3) return;
    // Up to the saved number, not that many more: play is entered again after every pause, and
    // each entry would hire the saved number anew, for free.
    for (int active = GetActiveEmployeeCount(); active < saved; ++active)
        if (!GetEmployeeFromPool()) break;
}

}  // namespace sp::game
