# Runs the crowd workload: CROWD_AGENTS agents (default 100) for CROWD_SECONDS game seconds
# (default 120), timed inside this node's physics step from step 1 to the last, then prints one
# RESULT line and quits with 0, or 1 when a sanity check failed.
extends Spatial

const Level = preload("res://Level.gd")
const Agent = preload("res://Agent.gd")
const MAX_LEG = 30.0

var agents = []
var areas = []
var steps = 0
var total_steps = 0
var started_usec = 0
var queries = 0
var enters = 0
var leaves = 0
var failures = []
var rng = RandomNumberGenerator.new()
onready var nav = $Navigation

func _ready():
	var n = int(OS.get_environment("CROWD_AGENTS")) if OS.has_environment("CROWD_AGENTS") else 100
	var seconds = float(OS.get_environment("CROWD_SECONDS")) if OS.has_environment("CROWD_SECONDS") else 120.0
	total_steps = int(round(seconds * Engine.iterations_per_second))
	rng.seed = 12345
	Level.build_static(self)
	areas = Level.build_triggers(self)
	for a in areas:
		a.connect("body_entered", self, "_on_enter")
		a.connect("body_exited", self, "_on_leave")
	for i in range(n):
		var agent = KinematicBody.new()
		agent.set_script(Agent)
		agent.collision_layer = Level.AGENTS
		agent.collision_mask = Level.WORLD
		var shape = CollisionShape.new()
		# A capsule standing up (Godot's capsules lie along z): radius 0.3, 1.8 high in all.
		var capsule = CapsuleShape.new()
		capsule.radius = 0.3
		capsule.height = 1.2
		shape.shape = capsule
		shape.rotation_degrees = Vector3(90, 0, 0)
		shape.translation = Vector3(0, 0.95, 0)
		agent.add_child(shape)
		agent.main = self
		var start = random_point()
		agent.translation = Vector3(start.x, 0, start.z)
		add_child(agent)
		agents.append(agent)

func random_point():
	var p = Vector3(rng.randf_range(-12, 12), 0, rng.randf_range(-15, 15))
	return nav.get_closest_point(p)

func next_target(agent):
	var now = steps / float(Engine.iterations_per_second)
	if steps > 0 and now - agent.leg_start > MAX_LEG:
		failures.append("a leg of %.1f s" % (now - agent.leg_start))
	agent.leg_start = now
	for attempt in range(10):
		var target = random_point()
		var from = agent.translation
		if abs(target.x - from.x) < 0.1 and abs(target.z - from.z) < 0.1:
			continue
		queries += 1
		var path = nav.get_simple_path(from, target, true)
		if path.size() == 0:
			failures.append("an empty path")
			continue
		agent.path = path
		agent.corner = 0
		return

func _on_enter(_body):
	enters += 1

func _on_leave(_body):
	leaves += 1

func _physics_process(_delta):
	steps += 1
	if steps == 1:
		started_usec = OS.get_ticks_usec()
		return
	if steps < total_steps:
		return
	var elapsed = (OS.get_ticks_usec() - started_usec) / 1e6
	var game = (total_steps - 1) / float(Engine.iterations_per_second)
	var inside = 0
	for a in areas:
		inside += a.get_overlapping_bodies().size()
	var now = steps / float(Engine.iterations_per_second)
	for agent in agents:
		if now - agent.leg_start > MAX_LEG:
			failures.append("a leg still walking after %.1f s" % (now - agent.leg_start))
	if enters - leaves != inside:
		failures.append("enters - leaves = %d but %d inside" % [enters - leaves, inside])
	print("RESULT engine=godot agents=%d steps=%d wall_s=%.4f x_real_time=%.2f us_per_step=%.2f queries=%d enters=%d leaves=%d inside=%d failures=%d"
		% [agents.size(), total_steps - 1, elapsed, game / elapsed, elapsed * 1e6 / (total_steps - 1), queries, enters, leaves, inside, failures.size()])
	for f in failures.slice(0, 4):
		print("FAILED ", f)
	get_tree().quit(1 if failures.size() > 0 else 0)
