#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/characters/ItemType.h"
#include "game/frame/GlobalConsts.h"
#include "game/frame/ManagerBase.h"
#include "platform/Prefab.h"
#include "platform/WeakRef.h"

namespace sp {
class Component;
class GameObject;
}

namespace sp::game {

class AICharacter;
class IPoolable;
class Casier;
class ComicBook;
class Customer;
class Employee;
class Figure;
class GameCard;
class Garbage;
class Item;
class Money;

/// Makes and recycles everything that comes and goes during play: the four item kinds, the
/// collectable and the decorative bills, customers and employees. Nothing it hands out is ever
/// destroyed. A pooled object is free while it is not active in the hierarchy; handing it out
/// switches it on, taking it back switches it off and stops whatever still runs for it.
///
/// Each pool gets ItemCount copies at creation and grows by one copy whenever a request finds no
/// free member; pools never shrink. Searches walk a pool from the front, so the oldest free
/// member is reused first.
///
/// It also keeps the staff count: every hire writes the number of active staff under
/// "EmployeeCount", and entering play re-hires up to that number.
class ObjectPoolingManager : public ManagerBase {
public:
    ObjectPoolingManager();

    /// Item templates, one per ItemType, read for their sprite and kind (never handed out).
    std::vector<std::shared_ptr<const Prefab>> Items;
    std::shared_ptr<const Prefab> MoneyTemplate;                ///< collectable bill
    std::shared_ptr<const Prefab> NonInteractableMoneyTemplate; ///< flying note of the price pads
    std::shared_ptr<const Prefab> ComicBookTemplate;
    std::shared_ptr<const Prefab> GameCardTemplate;
    std::shared_ptr<const Prefab> FigureTemplate;
    std::shared_ptr<const Prefab> GarbageTemplate;
    WeakRef<GameObject> Casier;      ///< the level's cashier object
    WeakRef<GameObject> ItemParent;  ///< parent the items and both kinds of bills are created under
    int ItemCount = 0;               ///< copies of each kind made at creation
    /// Customer looks; each carries a Customer on itself or on a child.
    std::vector<std::shared_ptr<const Prefab>> CustomerTemplates;
    std::shared_ptr<const Prefab> EmployeeTemplate;
    WeakRef<GameObject> AIParent;    ///< parent of the characters; its position is the spawn and exit point
    std::vector<WeakRef<game::Money>> MoneyPool;
    std::vector<WeakRef<game::Money>> NonInteractableMoneyPool;
    std::vector<WeakRef<game::Figure>> FigurePool;
    std::vector<WeakRef<game::ComicBook>> ComicBookPool;
    std::vector<WeakRef<game::GameCard>> GameCardPool;
    std::vector<WeakRef<game::Customer>> CustomerPool;
    std::vector<WeakRef<game::Garbage>> GarbagePool;
    /// The staff: hired employees, and the cashier once GetCasier has run.
    std::vector<WeakRef<AICharacter>> EmployeePool;
    std::string _employeeCount = GlobalConsts::Keys::EmployeeCount;

    /// Registers with the game manager, then fills every pool with ItemCount copies.
    void awake() override;
    /// Entering play re-hires the saved staff; every other state is ignored.
    void OnGameStateChanged(GameState newState) override;

    /// The first entry of Items whose ItemType is `i` (the template itself); none when no
    /// template has that type.
    Item* GetItemFromType(int i);
    /// A free item of that type: the kind of its template in Items picks the pool. None when
    /// the type has no template.
    Item* GetItemFromPool(game::ItemType itemType);
    /// A collectable bill, its pick-up volume switched on again.
    Money* GetMoneyFromPool();
    /// A decorative note; a reused one comes back at half scale with no rotation.
    Money* GetMoneyFromPoolNonInteractable();
    /// A customer; a new one gets a random look.
    Customer* GetCustomerFromPool();
    /// Hires an employee (one of the pool's employees, or a new one), then saves the staff count.
    Employee* GetEmployeeFromPool();
    /// Switches the cashier on, counts it among the staff, saves the staff count.
    game::Casier* GetCasier();

    int GetActiveCustomersCount() const;
    int GetActiveEmployeeCount() const;
    /// The active members of EmployeePool, in pool order.
    std::vector<AICharacter*> GetActiveEmployee() const;

    /// Takes an object back: everything still running for it stops (animations, scheduled
    /// calls, routines, also of the objects under it), each pooled piece clears what its next
    /// user must not find, its world rotation becomes none and it is switched off. Parent,
    /// position and scale stay as they are: the next user places it.
    void ReturnObjectToPool(GameObject* obj);

    /// Writes the number of active staff under "EmployeeCount".
    void SaveEmployeeCount();
    /// Re-hires staff until as many are active as "EmployeeCount" holds (1 to 3); any other
    /// saved value hires nobody.
    void LoadEmployeeCount();

private:
    GameObject* makeCopy(const std::shared_ptr<const Prefab>& tmpl, GameObject* parent);
    /// A new copy of `tmpl` under `parent` whose component of kind `Found` (the pool's own kind
    /// unless named: an Employee for the staff pool), on itself or a child, is appended to `pool`
    /// and returned; none, and no copy left behind, when the copy has no such component.
    template <class Found = void, class Member,
              class T = std::conditional_t<std::is_void_v<Found>, Member, Found>>
    T* addCopy(const std::shared_ptr<const Prefab>& tmpl, GameObject* parent, std::vector<WeakRef<Member>>& pool);
    template <class T>
    T* handOut(const std::shared_ptr<const Prefab>& tmpl, GameObject* parent, std::vector<WeakRef<T>>& pool,
               bool& reused);
    const std::shared_ptr<const Prefab>* randomCustomerTemplate();
    /// The pooled piece that `c` is, if its class is one (IPoolable).
    IPoolable* poolableOf(Component& c);
    /// The pooled pieces of `obj` and of everything under it, in tree order.
    void collectPoolables(GameObject& obj, std::vector<std::pair<WeakRef<Component>, IPoolable*>>& out);

    // For each class of component met in objects taken back, whether it is a pooled piece. The
    // cast across to the interface searches the class's whole hierarchy, and thousands of
    // objects an hour come back, made of the same few classes; a class never changes its bases,
    // so an answer never goes stale.
    std::vector<std::pair<const std::type_info*, bool>> _poolableClasses;

    /// The Items templates as switched-off copies (under "ItemTemplates"), in Items order.
    std::vector<WeakRef<Item>> _itemTemplates;
};

}  // namespace sp::game
