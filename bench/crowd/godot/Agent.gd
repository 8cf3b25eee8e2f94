# One agent: a circle of radius 0.3 (a cylinder 1.8 high) walking its path at 3 units a second,
# turning smoothly into its way, as the game's path following does.
extends KinematicBody

const SPEED = 3.0

var main
var path = PoolVector3Array()
var corner = 0
var leg_start = 0

func _physics_process(delta):
	if corner >= path.size():
		main.next_target(self)
		return
	var c = path[corner]
	var p = translation
	var d = Vector3(c.x - p.x, 0, c.z - p.z)
	var length = d.length()
	if length > 1e-5:
		var dir = d / length
		move_and_slide(dir * SPEED)
		rotation.y = lerp_angle(rotation.y, atan2(dir.x, dir.z), clamp(delta * 10.0, 0.0, 1.0))
	p = translation
	if abs(p.x - c.x) < 0.1 and abs(p.z - c.z) < 0.1:
		corner += 1
